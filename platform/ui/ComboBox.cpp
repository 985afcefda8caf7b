// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include "platform/base/TextCompare.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/QtBridge.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>

namespace platform {

// Wraps a Qt combo box that is either an editable field or a pick list, converting between the
// program's ANSI strings and Qt's. A pick list can also show a text that is none of its items: it
// is kept in shown_ and painted as the placeholder while no item is current. Picking an item, by
// the user or through SetItemIndex, drops that text. OnChange follows Qt's activated signal, which
// user picks raise, so the setters do not run it.
TComboBox::TComboBox(TWinParent* parent, TComboStyle style)
    : TControl(parent, new QComboBox(ClientOf(parent))), style_(style) {
    auto* combo = static_cast<QComboBox*>(widget_);
    combo->setEditable(style == TComboStyle::csDropDown);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (combo->lineEdit())
        combo->lineEdit()->setValidator(new AnsiValidator(combo->lineEdit()));
    // A pick by the user replaces a text shown without an item.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), Context(), [this](int) {
        shown_.clear();
        static_cast<QComboBox*>(widget_)->setPlaceholderText(QString());
        Fire(OnChange);
    });
    combo->installEventFilter(new EscapeFilter(combo, OnEscape, [this] { Fire(OnEscape); }));
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
    auto* combo = static_cast<QComboBox*>(widget_);
    // Sorting works on a copy, and items that compare equal keep the order they came in.
    std::vector<std::string> sorted = items;
    if (sorted_)
        std::stable_sort(
            sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    // Clearing the items empties the edit field too, so what was typed is saved here and put back
    // at the end.
    const QString editText = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
    QStringList list;
    list.reserve(qsizetype(sorted.size()));
    for (const std::string& item : sorted)
        list.append(FromAnsi(item));
    combo->addItems(list);
    // Adding to an empty combo box can make its first item current; this undoes it.
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(editText);
}

std::vector<std::string> TComboBox::Items() const {
    auto* combo = static_cast<QComboBox*>(widget_);
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(ToAnsiLossy(combo->itemText(i)));
    return items;
}

int TComboBox::Count() const {
    return static_cast<QComboBox*>(widget_)->count();
}

// Takes effect at the next SetItems; items already in the list keep their order.
void TComboBox::SetSorted(bool sorted) {
    sorted_ = sorted;
}

int TComboBox::ItemIndex() const {
    return static_cast<QComboBox*>(widget_)->currentIndex();
}

void TComboBox::SetItemIndex(int index) {
    auto* combo = static_cast<QComboBox*>(widget_);
    shown_.clear();
    combo->setPlaceholderText(QString());
    // An index past the end selects nothing: with 3 items, both 3 and -1 give -1.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    if (index < 0 && combo->isEditable())
        combo->setEditText(QString());
}

std::string TComboBox::Text() const {
    auto* combo = static_cast<QComboBox*>(widget_);
    if (combo->isEditable())
        return ToAnsiLossy(combo->currentText());
    if (combo->currentIndex() >= 0)
        return ToAnsiLossy(combo->currentText());
    // Returned as the bytes SetText was given, with no conversion back from the placeholder.
    return shown_;
}

void TComboBox::SetText(const std::string& text) {
    auto* combo = static_cast<QComboBox*>(widget_);
    if (combo->isEditable()) {
        combo->setEditText(FromAnsi(text));
        return;
    }
    // A drop-down list can show a text that is none of its items while none is selected.
    combo->setCurrentIndex(-1);
    shown_ = text;
    combo->setPlaceholderText(FromAnsi(text));
}

void TComboBox::SetDropDownCount(int count) {
    static_cast<QComboBox*>(widget_)->setMaxVisibleItems(count);
}

void TComboBox::SelectAll() {
    auto* combo = static_cast<QComboBox*>(widget_);
    // A pick list has no line edit, so the call does nothing there.
    if (combo->lineEdit())
        combo->lineEdit()->selectAll();
}

} // namespace platform
