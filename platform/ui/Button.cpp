// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include "platform/ui/QtBridge.h"

#include <QPushButton>
#include <QVariant>

namespace platform {

namespace {

// Push buttons that can hand a modal result to their form. The constructor looks the form up once,
// from the parent's client widget, and keeps the pointer, which is null when no window above
// carries the property. The kind then sets the default caption and the result, and a click runs
// OnClick before the form hears of it.
TForm* FormOf(QWidget* client) {
    // Walk up the widget tree to the form's window; the forms register themselves there.
    QWidget* w = client;
    while (w && !w->isWindow())
        w = w->parentWidget();
    return w ? static_cast<TForm*>(w->property("qivaForm").value<void*>()) : nullptr;
}

} // namespace

TButton::TButton(TWinParent* parent, TButtonKind kind, const std::string& caption)
    : TControl(parent, new QPushButton(ClientOf(parent))), form_(FormOf(ClientOf(parent))) {
    auto* button = static_cast<QPushButton*>(widget_);
    // In a QDialog Qt would otherwise let a focused button take the Enter key from the one marked
    // by SetDefault.
    button->setAutoDefault(false);
    switch (kind) {
    case TButtonKind::bkOK:
        SetCaption(caption.empty() ? "OK" : caption);
        SetDefault(true);
        modalResult_ = mrOk;
        break;
    case TButtonKind::bkCancel:
        SetCaption(caption.empty() ? "Cancel" : caption);
        modalResult_ = mrCancel;
        break;
    case TButtonKind::bkHelp:
        SetCaption(caption.empty() ? "&Help" : caption);
        break;
    case TButtonKind::bkCustom:
        SetCaption(caption);
        break;
    }
    QObject::connect(button, &QPushButton::clicked, Context(), [this] {
        Fire(OnClick);
        // Read after OnClick, so a handler that calls SetModalResult(mrNone) keeps the form from
        // getting a result.
        if (modalResult_ != mrNone && form_)
            form_->SetModalResult(modalResult_);
    });
}

void TButton::SetCaption(const std::string& caption) {
    static_cast<QPushButton*>(widget_)->setText(FromAnsi(caption));
}

void TButton::SetDefault(bool isDefault) {
    static_cast<QPushButton*>(widget_)->setDefault(isDefault);
}

void TButton::SetModalResult(int result) {
    modalResult_ = result;
}

void TButton::Click() {
    if (widget_->isEnabled())
        static_cast<QPushButton*>(widget_)->click();
}

} // namespace platform
