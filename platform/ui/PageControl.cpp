// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PageControl.h"

#include "platform/ui/AccessibleRoles.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/QtBridge.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace platform {

namespace {

// Keeps pages of controls in a QTabWidget, with pages_ as the matching list of sheets. A TTabSheet
// adds itself from its constructor through AddPage, which appends it to both, so that one index
// serves for either. Qt reports a change of page through currentChanged, which fires OnChange
// unless setting_ marks the change as the program's own. Captions go to the tabs with their "&"
// for the access key, and to the accessible names without it.
QString WithoutAccessKey(QString text) {
    // A doubled "&&" stands for a real ampersand, so it is parked as \x01 while the single ones
    // are removed: "R&&D &List" becomes "R&D List".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The first control of the page that Tab would reach.
QWidget* FirstStop(QWidget* page) {
    // The focus chain is a ring through the whole window, so the walk skips widgets outside the
    // page and ends on coming back to it.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(page))
            return w;
    return nullptr;
}

} // namespace

TPageControl::TPageControl(TWinParent* parent)
    : TControl(parent, new QTabWidget(ClientOf(parent))) {
    auto* tabs = static_cast<QTabWidget*>(widget_);
    // Qt emits currentChanged inside setCurrentIndex, so setting_ is still true when a change by
    // SetActivePageIndex or AddPage arrives here. SelectNextPage leaves it false, and its change
    // does fire OnChange.
    QObject::connect(tabs, &QTabWidget::currentChanged, Context(), [this](int) {
        if (!setting_)
            Fire(OnChange);
    });
    const auto key = [this, tabs](QKeySequence sequence, bool forward) {
        auto* shortcut = new QShortcut(sequence, tabs);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, Context(),
                         [this, forward] { SelectNextPage(forward); });
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Tab), true);
    key(QKeySequence(Qt::CTRL | Qt::Key_PageDown), true);
    // Shift+Tab comes as Backtab; a second sequence for the same keys would make both
    // ambiguous, and neither would answer.
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false);
    key(QKeySequence(Qt::CTRL | Qt::Key_PageUp), false);
}

TTabSheet* TPageControl::Pages(int index) const {
    return index >= 0 && index < PageCount() ? pages_[std::size_t(index)] : nullptr;
}

int TPageControl::ActivePageIndex() const {
    return static_cast<QTabWidget*>(widget_)->currentIndex();
}

void TPageControl::SetActivePageIndex(int index) {
    if (index < 0 || index >= PageCount())
        return;
    setting_ = true;
    static_cast<QTabWidget*>(widget_)->setCurrentIndex(index);
    setting_ = false;
}

// Without pages the index is -1, which Pages turns into nullptr.
TTabSheet* TPageControl::ActivePage() const {
    return Pages(ActivePageIndex());
}

// Null and a sheet of another control are ignored; the index of a foreign sheet would select an
// unrelated page here.
void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->PageControl() == this)
        SetActivePageIndex(page->PageIndex());
}

void TPageControl::SelectNextPage(bool forward) {
    const int count = PageCount();
    if (count < 2)
        return;
    auto* tabs = static_cast<QTabWidget*>(widget_);
    QWidget* old = tabs->currentWidget();
    // This must be asked before the switch, because hiding the old page takes the focus off it.
    const bool focusInside = old && old->isAncestorOf(QApplication::focusWidget());
    // Adding count - 1 steps back without a negative operand: of three pages, page 0 goes back to
    // (0 + 2) % 3 = 2, and page 2 goes on to (2 + 1) % 3 = 0.
    tabs->setCurrentIndex((tabs->currentIndex() + (forward ? 1 : count - 1)) % count);
    // Focus left on a page that is no longer shown would go wherever Qt sends it; the
    // person expects to go on where the new page begins.
    if (focusInside)
        if (QWidget* first = FirstStop(tabs->currentWidget()))
            first->setFocus(Qt::TabFocusReason);
}

void TPageControl::AddPage(TTabSheet* page) {
    pages_.push_back(page);
    // The first tab added becomes the current one and emits currentChanged, which must not count
    // as the user's doing.
    setting_ = true;
    static_cast<QTabWidget*>(widget_)->addTab(WidgetOf(page), FromAnsi(page->Caption()));
    setting_ = false;
    CaptionChanged(page);
}

void TPageControl::CaptionChanged(const TTabSheet* page) {
    auto* tabs = static_cast<QTabWidget*>(widget_);
    const int index = tabs->indexOf(WidgetOf(page));
    if (index < 0)
        return;
    const QString caption = FromAnsi(page->Caption());
    tabs->setTabText(index, caption);
    tabs->tabBar()->setAccessibleTabName(index, WithoutAccessKey(caption));
}

TTabSheet::TTabSheet(TPageControl* pages, const std::string& caption)
    : TControl(pages, new QWidget(ClientOf(pages))), pages_(pages), caption_(caption) {
    SetAccessibleRole(widget_, QAccessible::Pane);
    widget_->setAccessibleName(WithoutAccessKey(FromAnsi(caption)));
    widget_->installEventFilter(new RealignFilter(Context(), this));
    // This comes last, as AddPage reads the sheet's widget and caption.
    pages->AddPage(this);
}

void TTabSheet::SetCaption(const std::string& caption) {
    caption_ = caption;
    widget_->setAccessibleName(WithoutAccessKey(FromAnsi(caption)));
    pages_->CaptionChanged(this);
}

int TTabSheet::PageIndex() const {
    return static_cast<QTabWidget*>(WidgetOf(pages_))->indexOf(widget_);
}

} // namespace platform
