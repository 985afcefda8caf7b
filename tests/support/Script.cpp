// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Script.h"

namespace testkit {

using platform::mrCancel;

// The initializer follows the order of Step's fields: kind, modal, box, file, font, folder. Only
// the function that matches the kind is set, and the step goes to the back of the queue.
TScript& TScript::Modal(std::function<int(TForm&)> step) {
    steps_.push_back({Step::kModal, std::move(step), {}, {}, {}, {}});
    return *this;
}

TScript& TScript::Modal(int result) {
    return Modal([result](TForm&) { return result; });
}

TScript& TScript::Box(int answer) {
    return Box([answer](const TMessageBox&) { return answer; });
}

TScript& TScript::Box(std::function<int(const TMessageBox&)> step) {
    steps_.push_back({Step::kBox, {}, std::move(step), {}, {}, {}});
    return *this;
}

TScript& TScript::File(std::function<bool(TFileDialog&)> step) {
    steps_.push_back({Step::kFile, {}, {}, std::move(step), {}, {}});
    return *this;
}

TScript& TScript::File(const std::string& path) {
    // The path is captured by value because the step runs long after the caller's argument may be
    // gone.
    return File([path](TFileDialog& dialog) {
        dialog.FileName = path;
        return true;
    });
}

TScript& TScript::FileCancel() {
    return File([](TFileDialog&) { return false; });
}

TScript& TScript::Font(std::function<bool(TFontDialog&)> step) {
    steps_.push_back({Step::kFont, {}, {}, {}, std::move(step), {}});
    return *this;
}

TScript& TScript::Folder(std::function<bool(TFolderDialog&)> step) {
    steps_.push_back({Step::kFolder, {}, {}, {}, {}, std::move(step)});
    return *this;
}

TScript& TScript::Folder(const std::string& path) {
    return Folder([path](TFolderDialog& dialog) {
        dialog.Directory = path;
        return true;
    });
}

TScript& TScript::FolderCancel() {
    return Folder([](TFolderDialog&) { return false; });
}

// Takes the front step if it is of the kind asked for. On a mismatch the step stays in the queue:
// if a box is scripted and a file dialog comes first, the dialog is noted as a failure and the box
// that follows still gets its answer. A step never reached keeps Done false.
bool TScript::Next(Step::Kind kind, const char* what, Step& out) {
    if (steps_.empty()) {
        Failures.push_back(std::string("unexpected ") + what + ": the script has no step left");
        return false;
    }
    if (steps_.front().kind != kind) {
        Failures.push_back(std::string("unexpected ") + what +
                           ": the script expected another kind");
        return false;
    }
    // The step leaves the queue before the caller runs it, so a modal step that brings up a
    // message box finds the box's own step at the front.
    out = std::move(steps_.front());
    steps_.pop_front();
    return true;
}

int TScript::AnswerModal(TForm& form) {
    // Recorded before the script is asked, so an unexpected form is listed too.
    ModalForms.push_back(form.Caption());
    Step step;
    if (!Next(Step::kModal, ("form \"" + form.Caption() + "\"").c_str(), step))
        return mrCancel;
    return step.modal(form);
}

int TScript::MessageBox(const TMessageBox& box) {
    // Recorded first, as with forms; a box without a step still appears in Boxes.
    Boxes.push_back(box);
    Step step;
    if (!Next(Step::kBox, ("message box \"" + box.Text + "\"").c_str(), step))
        return mrCancel;
    return step.box(box);
}

bool TScript::FileDialog(TFileDialog& dialog) {
    Step step;
    // File, font and folder dialogs leave no record of their own; false is the answer of a
    // cancelled dialog.
    if (!Next(Step::kFile, "file dialog", step))
        return false;
    return step.file(dialog);
}

bool TScript::FontDialog(TFontDialog& dialog) {
    Step step;
    if (!Next(Step::kFont, "font dialog", step))
        return false;
    return step.font(dialog);
}

bool TScript::FolderDialog(TFolderDialog& dialog) {
    Step step;
    if (!Next(Step::kFolder, "folder dialog", step))
        return false;
    return step.folder(dialog);
}

} // namespace testkit
