// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaGdel.h"

#include "dialogs/DialogStyle.h"

namespace qiva {

using platform::clBtnFace;
using platform::clNavy;
using platform::TFont;

// Asks before a group is deleted, showing its name in a label that the caller fills, so it cannot
// be edited.
TDlgGrpDel* DlgGrpDel = nullptr;

TDlgGrpDel::TDlgGrpDel() : TGroupNameForm("Delete group", 131) {
    NameComponents({{this, "DlgGrpDel"}, {&TxtGroup, "TxtGroup"}});
    TxtGroup.SetBounds(67, 20, 97, 19);
    TxtGroup.SetFont(TFont("Fixedsys", -15, clNavy));
    TxtGroup.SetColor(clBtnFace);
    LblGroup.SetFocusControl(&TxtGroup);
    // The label takes no input, so the focus starts on OK.
    SetActiveControl(&OKBtn);
}

// As the entry's delete dialog: the group that goes is told with the window.
void TDlgGrpDel::FormShow() {
    SetAccessibleDescription(LblGroup.Caption() + " " + TxtGroup.Caption());
}

} // namespace qiva
