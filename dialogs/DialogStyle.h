// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's dialogs share: their font, their frame, their place on the screen.
#pragma once

#include "platform/ui/Forms.h"

namespace qiva {

using platform::clBlack;
using platform::TBorderStyle;
using platform::TFont;
using platform::TForm;
using platform::TPosition;

inline TFont DialogFont() {
    return TFont("MS Sans Serif", -11, clBlack, {true, false, false, false});
}
inline TFont FieldFont() {
    return TFont("Fixedsys", -15, clBlack);
}

inline void SetUpDialog(TForm& form, const std::string& caption, int clientWidth,
                        int clientHeight) {
    form.SetCaption(caption);
    form.SetBorderStyle(TBorderStyle::bsDialog);
    form.SetPosition(TPosition::poScreenCenter);
    form.SetFont(DialogFont());
    form.SetClientSize(clientWidth, clientHeight);
}

} // namespace qiva
