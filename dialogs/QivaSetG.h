// SPDX-License-Identifier: GPL-3.0-or-later
// Beyond the design: one group, or none, for every selected entry.
#pragma once

#include "platform/ui/Forms.h"

namespace qiva {

class TDlgSetGroup : public platform::TForm {
public:
    TDlgSetGroup();

    platform::TBevel Bevel1{this};
    platform::TLabel LblGrp{this};
    platform::TComboBox TxtGrp{this, platform::TComboStyle::csDropDownList};
    platform::TSpeedButton BtnClearGrp{this};
    platform::TLabel LblClearGroup1{this};
    platform::TLabel LblClearGroup2{this};
    platform::TButton OKBtn{this, platform::TButtonKind::bkOK};
    platform::TButton CancelBtn{this, platform::TButtonKind::bkCancel};
};

extern TDlgSetGroup* DlgSetGroup;

} // namespace qiva
