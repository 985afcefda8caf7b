// SPDX-License-Identifier: GPL-3.0-or-later
// What window-free code needs of the window: message boxes and the screen cursor. The
// window side installs the real ones; without it, boxes answer Cancel and the cursor is a
// value only, so the routines stay testable without a window.
#pragma once

#include <string>

namespace platform {

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgButtons : int {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbYesNoCancel = mbYes | mbNo | mbCancel,
    mbOKCancel = mbOK | mbCancel,
};

enum class TCursor { crDefault, crHourGlass };

// What a box's text is made of: single-byte texts of the catalogs, or a message around
// paths, which are the file system's own bytes.
enum class TBoxText { btAnsi, btPath };

class TUserInterface {
public:
    virtual ~TUserInterface() = default;
    // A carriage return in the text breaks the line.
    virtual int MessageDlg(const std::string& text, TMsgDlgType type, int buttons, int helpCtx,
                           TBoxText kind) = 0;
    virtual void SetCursor(TCursor cursor) = 0;
};

void SetUserInterface(TUserInterface* ui);

int MessageDlg(const std::string& text, TMsgDlgType type, int buttons, int helpCtx = 0,
               TBoxText kind = TBoxText::btAnsi);
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

// The hourglass for the length of a block, restored on every path.
class THourGlass {
public:
    THourGlass() { SetScreenCursor(TCursor::crHourGlass); }
    ~THourGlass() { SetScreenCursor(TCursor::crDefault); }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};

} // namespace platform
