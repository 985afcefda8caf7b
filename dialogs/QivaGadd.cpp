// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaGadd.h"

#include "dialogs/DialogStyle.h"

namespace qiva {

using platform::TForm;
using platform::TFormStyle;

// Builds the add dialog on a base that also serves the change and delete dialogs. The base
// constructor runs first and places the shared controls; the derived one then adds its TxtGroup,
// the focus and the form's own name.
TDlgGrpAdd* DlgGrpAdd = nullptr;

TGroupNameForm::TGroupNameForm(const std::string& caption, int cancelLeft)
    : TForm(TFormStyle::fsDialog) {
    NameComponents({{&Bevel1, "Bevel1"},
                    {&LblGroup, "LblGroup"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"}});
    SetUpDialog(*this, caption, 232, 103);
    Bevel1.SetBounds(10, 10, 212, 42);
    LblGroup.SetBounds(20, 23, 44, 16);
    LblGroup.SetCaption("Group:");
    OKBtn.SetBounds(10, 63, 90, 30);
    // The left edge is a parameter because the derived dialogs differ by a pixel, 131 or 132.
    CancelBtn.SetBounds(cancelLeft, 63, 90, 30);
}

TDlgGrpAdd::TDlgGrpAdd() : TGroupNameForm("Add group", 131) {
    NameComponents({{this, "DlgGrpAdd"}, {&TxtGroup, "TxtGroup"}});
    TxtGroup.SetBounds(67, 19, 97, 24);
    TxtGroup.SetFont(FieldFont());
    TxtGroup.SetMaxLength(8);
    LblGroup.SetFocusControl(&TxtGroup);
    SetTabOrder({&TxtGroup, &OKBtn, &CancelBtn});
    SetActiveControl(&TxtGroup);
}

} // namespace qiva
