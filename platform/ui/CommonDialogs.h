// SPDX-License-Identifier: GPL-3.0-or-later
// The common dialogs: open, save and font. Each runs Qt's own dialog for the person at the
// screen, or asks the scripted user in their place.
#pragma once

#include "platform/ui/Forms.h"

#include <string>
#include <vector>

namespace platform {

enum TOpenOption : int {
    ofHideReadOnly = 1,
    ofPathMustExist = 2,
    ofCreatePrompt = 4,
    ofOverwritePrompt = 8,
};

enum class TFileDialogKind { fdOpen, fdSave };

class TFileDialog : public TComponent {
public:
    explicit TFileDialog(TFileDialogKind kind) : Kind(kind) {}

    const TFileDialogKind Kind;
    // Empty: the system's default title.
    std::string Title;
    // "Description|pattern|Description|pattern..."
    std::string Filter;
    // Counted from 1.
    int FilterIndex = 1;
    // Without its dot; added to a typed name that has no extension.
    std::string DefaultExt;
    // A path in the file system's bytes.
    std::string FileName;
    int Options = 0;

    // True when the user chose a file; FileName then holds it.
    bool Execute();

private:
    friend class TScreenUser;
    bool RunQtDialog();
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(TFileDialogKind::fdOpen) {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(TFileDialogKind::fdSave) {}
};

enum TFontDialogOption : int {
    fdFixedPitchOnly = 1,
    fdEffects = 2,
    fdApplyButton = 4,
};

class TFontDialog : public TComponent {
public:
    TFont Font;
    int Options = 0;
    // The Apply button: Font holds the font shown when it runs.
    TNotifyEvent OnApply;

    // True when the user confirmed; Font then holds the choice.
    bool Execute();

    // The faces the dialog lists, and the one it starts on: the installed face that shows
    // for Font's name, empty when that face is not listed.
    std::vector<std::string> Faces() const;
    std::string StartFace() const;

private:
    friend class TScreenUser;
    bool RunQtDialog();
};

} // namespace platform
