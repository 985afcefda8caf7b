// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted user of the tests: modal forms, message boxes and the common dialogs are
// answered in advance, in order, and every box shown is recorded.
#pragma once

#include "platform/ui/FolderDialog.h"
#include "platform/ui/ScriptedUser.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testkit {

using platform::TFileDialog;
using platform::TFolderDialog;
using platform::TFontDialog;
using platform::TForm;
using platform::TMessageBox;

// A step of the wrong kind, or one missing, is noted in Failures and answered with Cancel, so
// a test never hangs.
class TScript : public platform::TScriptedUser {
public:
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
    TScript& Folder(std::function<bool(TFolderDialog&)> step);
    // Chooses the folder.
    TScript& Folder(const std::string& path);
    TScript& FolderCancel();

    int MessageBox(const TMessageBox& box) override;
    bool FileDialog(TFileDialog& dialog) override;
    bool FontDialog(TFontDialog& dialog) override;
    bool FolderDialog(TFolderDialog& dialog) override;

    bool Done() const { return steps_.empty(); }
    std::vector<TMessageBox> Boxes;
    std::vector<std::string> Failures;
    // The forms shown modally, by caption, in order.
    std::vector<std::string> ModalForms;

protected:
    int AnswerModal(TForm& form) override;

private:
    struct Step {
        enum Kind { kModal, kBox, kFile, kFont, kFolder } kind;
        std::function<int(TForm&)> modal;
        std::function<int(const TMessageBox&)> box;
        std::function<bool(TFileDialog&)> file;
        std::function<bool(TFontDialog&)> font;
        std::function<bool(TFolderDialog&)> folder;
    };
    bool Next(Step::Kind kind, const char* what, Step& out);
    std::deque<Step> steps_;
};

} // namespace testkit
