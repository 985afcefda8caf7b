// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaGchg.h"

#include "dialogs/DialogStyle.h"

namespace qiva {

// Adds an edit field to the shared group dialog for renaming; the caller must fill TxtGroup before
// showing it.
TDlgGrpChg* DlgGrpChg = nullptr;

TDlgGrpChg::TDlgGrpChg() : TGroupNameForm("Change group", 132) {
    NameComponents({{this, "DlgGrpChg"}, {&TxtGroup, "TxtGroup"}});
    TxtGroup.SetBounds(68, 19, 97, 23);
    TxtGroup.SetFont(FieldFont());
    // The same limit as in the add dialog; keep the two equal.
    TxtGroup.SetMaxLength(8);
    LblGroup.SetFocusControl(&TxtGroup);
    SetTabOrder({&TxtGroup, &OKBtn, &CancelBtn});
    SetActiveControl(&TxtGroup);
}

} // namespace qiva
