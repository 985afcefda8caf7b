// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaSfnm.h"

#include "dialogs/DialogStyle.h"

namespace qiva {

using platform::TForm;
using platform::TFormStyle;

TDlgFindFnm* DlgFindFnm = nullptr;

TDlgFindFnm::TDlgFindFnm() : TForm(TFormStyle::fsDialog) {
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

} // namespace qiva
