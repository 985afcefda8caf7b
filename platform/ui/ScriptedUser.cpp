// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ScriptedUser.h"

#include "platform/ui/ScreenUser.h"

#include <iostream>

namespace platform {

namespace {

TModalUser* Scripted = nullptr;
// A count rather than a flag, so nested TUnattended scopes work: the inner one's end leaves the
// outer in force.
int UnattendedDepth = 0;

class TNoOneThere : public TModalUser {
public:
    int ShowModal(TForm&) override { return mrCancel; }
    int MessageBox(const TMessageBox& box) override {
        std::cerr << box.Caption << ": " << box.Text << std::endl;
        // Only a box whose sole button is OK gets mrOk; one offering Yes and No gets mrCancel.
        return box.Buttons == mbOK ? mrOk : mrCancel;
    }
    bool FileDialog(TFileDialog&) override { return false; }
    bool FontDialog(TFontDialog&) override { return false; }
    bool FolderDialog(TFolderDialog&) override { return false; }
};

} // namespace

TModalUser& ModalUser() {
    static TNoOneThere noOne;
    if (UnattendedDepth > 0)
        return noOne;
    return Scripted ? *Scripted : ScreenUser();
}

TUnattended::TUnattended() {
    ++UnattendedDepth;
}

TUnattended::~TUnattended() {
    --UnattendedDepth;
}

// Saves the user before it, so scripted users must end in reverse order of creation.
TScriptedUser::TScriptedUser() : previous_(Scripted) {
    Scripted = this;
}

TScriptedUser::~TScriptedUser() {
    Scripted = previous_;
}

int TScriptedUser::ShowModal(TForm& form) {
    return form.ShowForStep([this](TForm& shown) { return AnswerModal(shown); });
}

} // namespace platform
