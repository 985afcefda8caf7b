// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Forms.h"

namespace qiva {

using platform::TBevel;
using platform::TButton;
using platform::TButtonKind;
using platform::TComboBox;
using platform::TComboStyle;
using platform::TForm;
using platform::TLabel;

// Holds the controls of the group search dialog, with the key in TxtGrp; the search is left to the
// code that shows it.
class TDlgFindGrp : public TForm {
public:
    TDlgFindGrp();
    void FormActivate() override;

    TBevel Bevel1{this};
    TLabel LblGrp{this};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
    // This style lets the user type a key as well as pick one from the list.
    TComboBox TxtGrp{this, TComboStyle::csDropDown};
};

extern TDlgFindGrp* DlgFindGrp;

} // namespace qiva
