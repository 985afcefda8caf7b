// SPDX-License-Identifier: GPL-3.0-or-later
// TEdit: refuses at typing what the code page cannot hold, and upper-cases when asked.
#include "platform/ui/Forms.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/QtBridge.h"

#include <QLineEdit>

#include <algorithm>

namespace platform {

namespace {

AnsiValidator* ValidatorOf(QLineEdit* edit) {
    auto* v = const_cast<QValidator*>(edit->validator());
    return static_cast<AnsiValidator*>(v);
}

// The maximum length limits typing only: Qt would cut a longer text that the program puts
// in (a long group name from a group file), and OK would then store the cut name.
void LimitTyping(QLineEdit* edit, int maxLength, qsizetype textLength) {
    const int limit = maxLength > 0 ? maxLength : 32767;
    edit->setMaxLength(int(std::max<qsizetype>(limit, textLength)));
}

} // namespace

TEdit::TEdit(TWinParent* parent) : TControl(parent, new QLineEdit(ClientOf(parent))) {
    auto* edit = static_cast<QLineEdit*>(widget_);
    edit->setValidator(new AnsiValidator(edit));
    edit->setMaxLength(32767);
    QObject::connect(edit, &QLineEdit::textEdited, Context(), [this] { Fire(OnChange); });
    edit->installEventFilter(new EscapeFilter(edit, OnEscape, [this] { Fire(OnEscape); }));
}

std::string TEdit::Text() const {
    return ToAnsiLossy(static_cast<QLineEdit*>(widget_)->text());
}

void TEdit::SetText(const std::string& text) {
    auto* edit = static_cast<QLineEdit*>(widget_);
    std::string shown = text;
    if (charCase_ == TEditCharCase::ecUpperCase)
        for (char& c : shown)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
    const QString value = FromAnsi(shown);
    LimitTyping(edit, maxLength_, value.size());
    edit->setText(value);
}

void TEdit::SetMaxLength(int length) {
    maxLength_ = length;
    auto* edit = static_cast<QLineEdit*>(widget_);
    LimitTyping(edit, length, edit->text().size());
}

void TEdit::SetCharCase(TEditCharCase charCase) {
    charCase_ = charCase;
    auto* edit = static_cast<QLineEdit*>(widget_);
    ValidatorOf(edit)->upperCase = charCase == TEditCharCase::ecUpperCase;
    if (charCase == TEditCharCase::ecUpperCase)
        SetText(Text());
}

void TEdit::SelectAll() {
    static_cast<QLineEdit*>(widget_)->selectAll();
}

} // namespace platform
