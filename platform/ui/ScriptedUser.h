// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted user: tests answer modal forms, message boxes and the common dialogs in
// advance, and every box shown is recorded. No test waits on a real modal loop.
#pragma once

#include "platform/base/Dialogs.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct TMessageBox {
    std::string Caption;
    std::string Text;
    TMsgDlgType Type;
    int Buttons;
    int HelpCtx;
    TBoxText Kind = TBoxText::btAnsi;
};

class TScriptedUser {
public:
    virtual ~TScriptedUser() = default;
    // The form is shown (not modally) while this runs; return its modal result, or mrNone
    // to take the result its buttons set.
    virtual int ShowModal(TForm& form) = 0;
    virtual int MessageBox(const TMessageBox& box) = 0;
    virtual bool FileDialog(TFileDialog& dialog) = 0;
    virtual bool FontDialog(TFontDialog& dialog) = 0;
};

void InstallScriptedUser(TScriptedUser* user);
TScriptedUser* ScriptedUser();

// A script of steps taken in order. A step of the wrong kind, or one missing, is noted in
// Failures and answered with Cancel, so a test never hangs.
class TScript : public TScriptedUser {
public:
    TScript();
    ~TScript() override;

    TScript& Modal(std::function<int(TForm&)> step);
    // A form answered with a result, its controls untouched.
    TScript& Modal(int result);
    TScript& Box(int answer);
    TScript& Box(std::function<int(const TMessageBox&)> step);
    TScript& File(std::function<bool(TFileDialog&)> step);
    // Chooses the path.
    TScript& File(const std::string& path);
    TScript& FileCancel();
    TScript& Font(std::function<bool(TFontDialog&)> step);

    int ShowModal(TForm& form) override;
    int MessageBox(const TMessageBox& box) override;
    bool FileDialog(TFileDialog& dialog) override;
    bool FontDialog(TFontDialog& dialog) override;

    bool Done() const { return steps_.empty(); }
    std::vector<TMessageBox> Boxes;
    std::vector<std::string> Failures;
    // The forms shown modally, by caption, in order.
    std::vector<std::string> ModalForms;

private:
    struct Step {
        enum Kind { kModal, kBox, kFile, kFont } kind;
        std::function<int(TForm&)> modal;
        std::function<int(const TMessageBox&)> box;
        std::function<bool(TFileDialog&)> file;
        std::function<bool(TFontDialog&)> font;
    };
    bool Next(Step::Kind kind, const char* what, Step& out);
    std::deque<Step> steps_;
    TScriptedUser* previous_;
};

} // namespace platform
