// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/QivaGadd.h"

namespace qiva {

using platform::TLabel;

// Shows the group's name in a label, whose caption must be set before FormShow.
class TDlgGrpDel : public TGroupNameForm {
public:
    TDlgGrpDel();
    void FormShow() override;
    TLabel TxtGroup{this};
};

extern TDlgGrpDel* DlgGrpDel;

} // namespace qiva
