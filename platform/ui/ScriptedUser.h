// SPDX-License-Identifier: GPL-3.0-or-later
// Who answers the modal steps: the person at the screen, through Qt's own modal loops, or a
// scripted user that takes their place. A scripted user receives each modal form shown and
// active but without a loop, and sets its controls as a person would; message boxes and the
// common dialogs come to it as what they would show. No test waits on a real modal loop.
#pragma once

#include "platform/base/Dialogs.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {

class TFolderDialog;

struct TMessageBox {
    std::string Caption;
    std::string Text;
    TMsgDlgType Type;
    int Buttons;
    int HelpCtx;
    TBoxText Kind = TBoxText::btAnsi;
    // Buttons that say what they do instead of Yes or No: a button's caption by its mb value.
    std::vector<std::pair<int, std::string>> Captions = {};
    // The button Enter presses (an mb value), where it must not be the first one.
    int Default = 0;
};

class TModalUser {
public:
    virtual ~TModalUser() = default;
    // The form's modal result, or mrNone to take the one its buttons set.
    virtual int ShowModal(TForm& form) = 0;
    virtual int MessageBox(const TMessageBox& box) = 0;
    // True when a file or a font was chosen; the dialog then holds it.
    virtual bool FileDialog(TFileDialog& dialog) = 0;
    virtual bool FontDialog(TFontDialog& dialog) = 0;
    // True when a folder was chosen; the dialog then holds it.
    virtual bool FolderDialog(TFolderDialog& dialog) = 0;
};

// The scripted user in place, or else the person at the screen.
TModalUser& ModalUser();

// Takes the place of the person at the screen for as long as it lives.
class TScriptedUser : public TModalUser {
public:
    TScriptedUser();
    ~TScriptedUser() override;
    TScriptedUser(const TScriptedUser&) = delete;
    TScriptedUser& operator=(const TScriptedUser&) = delete;

    // The form is shown and active while AnswerModal runs.
    int ShowModal(TForm& form) final;

protected:
    virtual int AnswerModal(TForm& form) = 0;

private:
    TModalUser* previous_;
};

// For as long as it lives no one is there to answer, whoever else would: each box goes to
// standard error and is answered as closing it would be (OK where OK is the only button),
// and modal forms and dialogs are cancelled. The program is ending and cannot wait.
class TUnattended {
public:
    TUnattended();
    ~TUnattended();
    TUnattended(const TUnattended&) = delete;
    TUnattended& operator=(const TUnattended&) = delete;
};

} // namespace platform
