// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every control: position, alignment, visibility, focus, font, colour, hint,
// popup menu, double click; and the one component every control and menu item is.
#include "platform/ui/Forms.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtBridge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace platform {

// Colours

namespace {

QColor ToQColor(std::int32_t color) {
    if (color < 0) {
        // The system colours the forms use; any other stands for the window's text.
        switch (color) {
        case clBtnFace:
            return QApplication::palette().color(QPalette::Button);
        case clWindow:
            return QApplication::palette().color(QPalette::Base);
        default:
            return QApplication::palette().color(QPalette::WindowText);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The designs gave their texts black, meaning the window's text colour of a light desktop.
bool IsDefaultText(std::int32_t color) {
    return color == clBlack || color == clWindowText;
}

} // namespace

// TComponent

TComponent::TComponent() : context_(new QObject) {}

TComponent::~TComponent() {
    delete context_;
}

void TComponent::SetName(const std::string& name) {
    name_ = name;
    NameChanged();
}

void TComponent::Fire(const TNotifyEvent& event) {
    if (event)
        Application.Dispatch([&] { event(this); });
}

// TControl

TControl::TControl(TWinParent* parent, QWidget* widget) : widget_(widget), parent_(parent) {
    font_ = parent->ParentFont();
    EventSurface(widget_)->installEventFilter(new MouseFilter(
        Context(), [this] { Fire(OnDblClick); }, nullptr));
    widget_->show();
}

TControl::~TControl() {
    if (parent_) {
        auto& list = parent_->aligned_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TControl::NameChanged() {
    widget_->setObjectName(QString::fromStdString(Name()));
}

QWidget* TControl::WidgetOf(const TControl* control) {
    return control ? control->widget_ : nullptr;
}

QWidget* TControl::ClientOf(const TWinParent* parent) {
    return parent->ClientWidget();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, width, height);
    parent_->RealignChildren();
}

int TControl::Left() const {
    return widget_->x();
}
int TControl::Top() const {
    return widget_->y();
}
int TControl::Width() const {
    return widget_->width();
}
int TControl::Height() const {
    return widget_->height();
}

void TControl::SetWidth(int width) {
    SetBounds(Left(), Top(), width, Height());
}
void TControl::SetHeight(int height) {
    SetBounds(Left(), Top(), Width(), height);
}
void TControl::SetLeft(int left) {
    SetBounds(left, Top(), Width(), Height());
}

void TControl::SetAlign(TAlign align) {
    auto& list = parent_->aligned_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    align_ = align;
    if (align != TAlign::alNone)
        list.push_back(this);
    parent_->RealignChildren();
}

void TControl::SetVisible(bool visible) {
    widget_->setVisible(visible);
    parent_->RealignChildren();
}

bool TControl::Visible() const {
    return !widget_->isHidden();
}
void TControl::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}
bool TControl::Enabled() const {
    return widget_->isEnabled();
}
void TControl::SetFocus() {
    widget_->setFocus(Qt::OtherFocusReason);
}
bool TControl::Focused() const {
    return widget_->hasFocus();
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    widget_->setFont(ToQFont(font));
    ApplyColors();
    FontChanged();
}

void TControl::SetColor(std::int32_t color) {
    hasColor_ = true;
    color_ = color;
    ApplyColors();
    widget_->setAutoFillBackground(true);
}

void TControl::ApplyColors() {
    // Only what the control sets is its own; every other role, the default text colour
    // included, follows the desktop's palette, also when that changes.
    QPalette palette;
    const QPalette natural = QApplication::palette(widget_);
    QColor background = natural.color(widget_->backgroundRole());
    if (hasColor_) {
        background = ToQColor(color_);
        palette.setColor(QPalette::Window, background);
    }
    if (!IsDefaultText(font_.Color)) {
        QColor text = ToQColor(font_.Color);
        // A label's colour is the design's, made for a light desktop: on a dark one it keeps
        // its hue and lightens until it reads. Colours a person picks (the lists' fonts, which
        // the header shows too) apply as picked.
        const bool dark = Luminance(natural.color(QPalette::WindowText)) >
                          Luminance(natural.color(QPalette::Window));
        if (dark && qobject_cast<QLabel*>(widget_))
            text = ReadableOn(text, background);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
    }
    widget_->setPalette(palette);
}

void TControl::SetHint(const std::string& hint) {
    widget_->setToolTip(FromAnsi(hint));
    if (auto* button = qobject_cast<QAbstractButton*>(widget_); button && button->text().isEmpty())
        button->setAccessibleName(FromAnsi(hint));
}

void TControl::SetAccessibleName(const std::string& name) {
    widget_->setAccessibleName(FromAnsi(name));
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    popup_ = menu;
    widget_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget_, &QWidget::customContextMenuRequested, Context(),
                     [this](const QPoint& pos) {
                         if (!popup_)
                             return;
                         const QPoint global = EventSurface(widget_)->mapToGlobal(pos);
                         popup_->Popup(global.x(), global.y());
                     });
}

void TControl::Repaint() {
    widget_->update();
}

// Alignment: top and bottom children stack from the edges in the order they were aligned,
// left and right likewise, and a client child takes what is left.

void TWinParent::RealignChildren() {
    QWidget* client = ClientWidget();
    if (!client)
        return;
    QRect rest = client->contentsRect();
    for (TControl* c : aligned_) {
        if (c->widget_->isHidden())
            continue;
        QWidget* w = c->widget_;
        switch (c->Align()) {
        case TAlign::alTop:
            w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
            rest.setTop(rest.top() + w->height());
            break;
        case TAlign::alBottom:
            w->setGeometry(rest.left(), rest.bottom() - w->height() + 1, rest.width(), w->height());
            rest.setBottom(rest.bottom() - w->height());
            break;
        case TAlign::alLeft:
            w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
            rest.setLeft(rest.left() + w->width());
            break;
        case TAlign::alRight:
            w->setGeometry(rest.right() - w->width() + 1, rest.top(), w->width(), rest.height());
            rest.setRight(rest.right() - w->width());
            break;
        default:
            break;
        }
    }
    for (TControl* c : aligned_)
        if (c->Align() == TAlign::alClient && !c->widget_->isHidden())
            c->widget_->setGeometry(rest.left(), rest.top(), std::max(0, rest.width()),
                                    std::max(0, rest.height()));
}

} // namespace platform
