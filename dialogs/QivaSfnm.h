// SPDX-License-Identifier: GPL-3.0-or-later
// The find dialogs: a key field, and for names and texts an ignore-case box.
#pragma once

#include "platform/ui/Forms.h"

namespace qiva {

using platform::TBevel;
using platform::TButton;
using platform::TButtonKind;
using platform::TCheckBox;
using platform::TEdit;
using platform::TForm;
using platform::TLabel;

class TDlgFindFnm : public TForm {
public:
    TDlgFindFnm();
    void FormActivate() override;

    TBevel Bevel1{this};
    TLabel LblFnm{this};
    TEdit TxtFnm{this};
    TCheckBox ChkIgnore{this, "&Ignore Case"};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
};

extern TDlgFindFnm* DlgFindFnm;

} // namespace qiva
