// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ErrorBox.h"

#include "core/ProgramNames.h"
#include "platform/base/Dialogs.h"

namespace qiva {

using platform::mbOK;
using platform::MessageDlg;
using platform::TBoxText;
using platform::TMsgDlgType;

// Shows two kinds of error box through MessageDlg, a failed check's and a file's.
bool ShowErrorIf(bool condition, const std::string& text) {
    if (condition)
        MessageDlg(ProgName() + ": " + text, TMsgDlgType::mtError, mbOK, 0);
    return condition;
}

// Unlike ShowErrorIf, puts no ProgName() before the message and passes btPath with it.
void ShowFileError(const std::string& message) {
    MessageDlg(message, TMsgDlgType::mtError, mbOK, 0, TBoxText::btPath);
}

} // namespace qiva
