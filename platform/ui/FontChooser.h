// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the window side: the font dialog that the person at the screen sees. It offers
// what a font object can hold (a face, regular, italic, bold or both, a size, underline,
// strike-out and a colour) and starts on the font in use, the installed face standing in
// for a stored name this system lacks. OK changes only what the person changed.
#pragma once

#include "platform/base/Font.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;

namespace platform {

class FontChooser : public QDialog {
public:
    // The faces listed are the installed ones, fixed pitch only when asked.
    FontChooser(const TFont& font, bool fixedPitchOnly, bool effects,
                std::function<void(const TFont&)> apply, QWidget* parent);

    // The font as shown: the one given, with what the person changed.
    TFont Chosen() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowSample();

    TFont given_;
    QListWidget* faces_;
    QListWidget* styles_;
    QListWidget* sizes_;
    QCheckBox* strikeOut_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QLabel* sample_;
    int givenFace_;
    int givenStyle_;
    int givenSize_;
    std::int32_t color_;
};

} // namespace platform
