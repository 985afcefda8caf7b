// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Dialogs.h"

namespace platform {

namespace {

// Forwards message boxes and cursor changes to one installed interface, held as a bare pointer
// that is not deleted here, so it must stay alive while installed.
TUserInterface* Ui = nullptr;
TCursor Cursor = TCursor::crDefault;

} // namespace

void SetUserInterface(TUserInterface* ui) {
    Ui = ui;
}

int MessageDlg(const std::string& text, TMsgDlgType type, int buttons, int helpCtx, TBoxText kind) {
    return Ui ? Ui->MessageDlg(text, type, buttons, helpCtx, kind) : mrCancel;
}

void SetScreenCursor(TCursor cursor) {
    // Stored first, so that ScreenCursor answers the last value set even with no interface.
    Cursor = cursor;
    if (Ui)
        Ui->SetCursor(cursor);
}

TCursor ScreenCursor() {
    return Cursor;
}

} // namespace platform
