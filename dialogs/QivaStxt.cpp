// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaStxt.h"

#include "dialogs/DialogStyle.h"

namespace qiva {

using platform::TForm;
using platform::TFormStyle;

// Builds the dialog that asks for a text to find and whether letter case matters. Its one fixed
// layout needs no call before showing, and the caller reads TxtText and ChkIgnore afterwards.
TDlgFindTxt* DlgFindTxt = nullptr;

TDlgFindTxt::TDlgFindTxt() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgFindTxt"},
                    {&Bevel1, "Bevel1"},
                    {&LblText, "LblText"},
                    {&TxtText, "TxtText"},
                    {&ChkIgnore, "ChkIgnore"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"}});
    SetUpDialog(*this, "Find text", 427, 98);
    Bevel1.SetBounds(10, 10, 410, 35);
    LblText.SetBounds(17, 21, 44, 13);
    LblText.SetCaption("Text:");
    LblText.SetFocusControl(&TxtText);
    TxtText.SetBounds(65, 16, 345, 23);
    TxtText.SetFont(FieldFont());
    ChkIgnore.SetBounds(18, 67, 161, 17);
    OKBtn.SetBounds(200, 60, 90, 30);
    CancelBtn.SetBounds(325, 60, 90, 30);
    SetActiveControl(&TxtText);
}

void TDlgFindTxt::FormActivate() {
    // Runs on activation, so a key left from the last search can be typed over or kept.
    TxtText.SelectAll();
}

} // namespace qiva
