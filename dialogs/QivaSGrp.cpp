// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaSGrp.h"

#include "dialogs/DialogStyle.h"

namespace qiva {

using platform::TForm;
using platform::TFormStyle;

// Builds the dialog that asks for a group to find, and selects the old key whenever the form is
// activated. It does no searching itself; the caller reads TxtGrp after OK.
TDlgFindGrp* DlgFindGrp = nullptr;

TDlgFindGrp::TDlgFindGrp() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgFindGrp"},
                    {&Bevel1, "Bevel1"},
                    {&LblGrp, "LblGrp"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"},
                    {&TxtGrp, "TxtGrp"}});
    // The design gives the outer size 240 x 130; the client area is what holds the controls.
    SetUpDialog(*this, "Find group", 232, 98);
    Bevel1.SetBounds(10, 10, 211, 35);
    LblGrp.SetBounds(28, 20, 44, 15);
    LblGrp.SetCaption("Group:");
    LblGrp.SetFocusControl(&TxtGrp);
    OKBtn.SetBounds(10, 55, 90, 30);
    CancelBtn.SetBounds(131, 55, 90, 30);
    TxtGrp.SetBounds(86, 16, 118, 23);
    TxtGrp.SetFont(FieldFont());
    // The field comes last in the tab order, yet the next line gives it the focus at the start.
    SetTabOrder({&OKBtn, &CancelBtn, &TxtGrp});
    SetActiveControl(&TxtGrp);
}

void TDlgFindGrp::FormActivate() {
    // With the whole key selected, typing replaces it.
    TxtGrp.SelectAll();
}

} // namespace qiva
