// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaSfnm.h"

#include "core/QivaGlob.h"
#include "dialogs/DialogStyle.h"

namespace qiva {

using platform::TForm;
using platform::TFormStyle;

// Builds the file name search dialog in its wide form, then reshapes it in LayOutFor to suit the
// catalog kind. Activation selects the old key so that typing replaces it.
TDlgFindFnm* DlgFindFnm = nullptr;

TDlgFindFnm::TDlgFindFnm() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgFindFnm"},
                    {&Bevel1, "Bevel1"},
                    {&LblFnm, "LblFnm"},
                    {&TxtFnm, "TxtFnm"},
                    {&ChkIgnore, "ChkIgnore"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"}});
    SetUpDialog(*this, "Find file", 427, 103);
    Bevel1.SetBounds(10, 10, 410, 35);
    LblFnm.SetBounds(18, 19, 44, 16);
    LblFnm.SetCaption("&Name:");
    LblFnm.SetFocusControl(&TxtFnm);
    TxtFnm.SetBounds(66, 16, 345, 23);
    TxtFnm.SetFont(FieldFont());
    ChkIgnore.SetBounds(18, 67, 161, 17);
    OKBtn.SetBounds(200, 60, 90, 30);
    CancelBtn.SetBounds(325, 60, 90, 30);
    SetActiveControl(&TxtFnm);
}

void TDlgFindFnm::FormActivate() {
    TxtFnm.SelectAll();
}

void TDlgFindFnm::LayOutFor(std::uint8_t catType) {
    const bool dos = catType == ctDos;
    TxtFnm.SetCharCase(dos ? TEditCharCase::ecUpperCase : TEditCharCase::ecNormal);
    TxtFnm.SetWidth(dos ? 120 : 345);
    // For DOS names the bevel ends at 10 + 210 = 220, level with Cancel at 130 + 90, inside a
    // client width of 232.
    Bevel1.SetWidth(dos ? 210 : 410);
    ChkIgnore.SetVisible(!dos);
    OKBtn.SetLeft(dos ? 10 : 200);
    CancelBtn.SetLeft(dos ? 130 : 325);
    SetClientSize(dos ? 232 : 427, 103);
    // The limit comes from the global Layout, not from catType, so Layout must already be set for
    // the same kind when this is called.
    TxtFnm.SetMaxLength(Layout.FnmLen);
}

} // namespace qiva
