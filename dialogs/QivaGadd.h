// SPDX-License-Identifier: GPL-3.0-or-later
// The three small group dialogs: add, change and delete one name.
#pragma once

#include "platform/ui/Forms.h"

namespace qiva {

using platform::TBevel;
using platform::TButton;
using platform::TButtonKind;
using platform::TEdit;
using platform::TForm;
using platform::TLabel;

class TGroupNameForm : public TForm {
public:
    TBevel Bevel1{this};
    TLabel LblGroup{this};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};

protected:
    TGroupNameForm(const std::string& caption, int cancelLeft);
};

class TDlgGrpAdd : public TGroupNameForm {
public:
    TDlgGrpAdd();
    TEdit TxtGroup{this};
};

extern TDlgGrpAdd* DlgGrpAdd;

} // namespace qiva
