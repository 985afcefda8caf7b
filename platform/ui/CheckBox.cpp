// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include "platform/ui/QtBridge.h"

#include <QCheckBox>

namespace platform {

// Wraps a QCheckBox and keeps no copy of its state: the flag is read from and written to the
// widget, so the two cannot differ.
TCheckBox::TCheckBox(TWinParent* parent, const std::string& caption)
    : TControl(parent, new QCheckBox(FromAnsi(caption), ClientOf(parent))) {}

bool TCheckBox::Checked() const {
    return static_cast<QCheckBox*>(widget_)->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
    static_cast<QCheckBox*>(widget_)->setChecked(checked);
}

} // namespace platform
