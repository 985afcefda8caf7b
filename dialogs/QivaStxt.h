// SPDX-License-Identifier: GPL-3.0-or-later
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

// Holds the key field and the case box of the text search dialog. The controls are public because
// the code that shows the form reads them directly.
class TDlgFindTxt : public TForm {
public:
    TDlgFindTxt();
    void FormActivate() override;

    TBevel Bevel1{this};
    TLabel LblText{this};
    TEdit TxtText{this};
    TCheckBox ChkIgnore{this, "&Ignore Case"};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
};

extern TDlgFindTxt* DlgFindTxt;

} // namespace qiva
