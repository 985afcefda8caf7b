// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaEdel.h"

#include "dialogs/DialogStyle.h"

namespace qiva {

using platform::clBtnFace;
using platform::clNavy;
using platform::TFont;
using platform::TForm;
using platform::TFormStyle;

// Lays out a fixed window that names the entry about to go, with its values in labels instead of
// edit fields. The constructor sets just the field names and leaves the value captions unset, so
// the caller has to fill TxtFnm, TxtGrp and TxtDsc before showing it. FormShow then reads them
// back to describe the window.
TDlgDelete* DlgDelete = nullptr;

TDlgDelete::TDlgDelete() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgDelete"},
                    {&Bevel1, "Bevel1"},
                    {&LblFnm, "LblFnm"},
                    {&TxtFnm, "TxtFnm"},
                    {&LblGrp, "LblGrp"},
                    {&TxtGrp, "TxtGrp"},
                    {&LblDsc, "LblDsc"},
                    {&TxtDsc, "TxtDsc"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"}});
    SetUpDialog(*this, "Delete", 644, 163);
    const TFont shown("Fixedsys", -15, clNavy);
    Bevel1.SetBounds(4, 4, 635, 100);
    LblFnm.SetBounds(15, 10, 97, 14);
    LblFnm.SetCaption("Name:");
    LblFnm.SetFocusControl(&TxtFnm);
    TxtFnm.SetBounds(15, 28, 506, 16);
    TxtFnm.SetFont(shown);
    TxtFnm.SetColor(clBtnFace);
    LblGrp.SetBounds(532, 10, 97, 14);
    LblGrp.SetCaption("Group:");
    LblGrp.SetFocusControl(&TxtGrp);
    TxtGrp.SetBounds(532, 28, 98, 16);
    TxtGrp.SetFont(shown);
    TxtGrp.SetColor(clBtnFace);
    LblDsc.SetBounds(15, 55, 97, 14);
    LblDsc.SetCaption("Description:");
    LblDsc.SetFocusControl(&TxtDsc);
    TxtDsc.SetBounds(15, 72, 615, 16);
    TxtDsc.SetFont(shown);
    // The two buttons sit centred: 210 is free to the left of OK, and 644 - (344 + 90) = 210 to
    // the right of Cancel.
    OKBtn.SetBounds(210, 120, 90, 30);
    CancelBtn.SetBounds(344, 120, 90, 30);
    SetActiveControl(&OKBtn);
}

// The fields are labels, which a screen reader passes over on its way to the focused button:
// the window itself tells which entry goes.
void TDlgDelete::FormShow() {
    // Built at each showing, since the constructor knows no entry. A.TXT in group DOC gives "Name:
    // A.TXT, Group: DOC, Description: " and then its text.
    SetAccessibleDescription(LblFnm.Caption() + " " + TxtFnm.Caption() + ", " + LblGrp.Caption() +
                             " " + TxtGrp.Caption() + ", " + LblDsc.Caption() + " " +
                             TxtDsc.Caption());
}

} // namespace qiva
