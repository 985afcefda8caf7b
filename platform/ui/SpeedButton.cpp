// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

namespace platform {

TSpeedButton::TSpeedButton(TWinParent* parent)
    : TControl(parent, new QToolButton(ClientOf(parent))) {
    auto* button = static_cast<QToolButton*>(widget_);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    QObject::connect(button, &QToolButton::clicked, Context(), [this] { Fire(OnClick); });
}

void TSpeedButton::SetGlyph(const char* const* xpm) {
    const QPixmap normal(xpm);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    QStyleOption option;
    option.initFrom(widget_);
    icon.addPixmap(widget_->style()->generatedIconPixmap(QIcon::Disabled, normal, &option),
                   QIcon::Disabled);
    static_cast<QToolButton*>(widget_)->setIcon(icon);
}

void TSpeedButton::SetGroupIndex(int group) {
    // Each toggle of the design is alone in its group and may be all up: a checkable
    // button is exactly that.
    static_cast<QToolButton*>(widget_)->setCheckable(group != 0);
}

void TSpeedButton::SetDown(bool down) {
    auto* button = static_cast<QToolButton*>(widget_);
    if (button->isCheckable())
        button->setChecked(down);
    else
        button->setDown(down);
}

bool TSpeedButton::Down() const {
    auto* button = static_cast<QToolButton*>(widget_);
    return button->isCheckable() ? button->isChecked() : button->isDown();
}

void TSpeedButton::Click() {
    if (widget_->isEnabled())
        static_cast<QToolButton*>(widget_)->click();
}

} // namespace platform
