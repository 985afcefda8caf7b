// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/QivaGadd.h"

namespace qiva {

using platform::TEdit;

// Extends the shared group dialog with an editable name, read back after OK.
class TDlgGrpChg : public TGroupNameForm {
public:
    TDlgGrpChg();
    TEdit TxtGroup{this};
};

extern TDlgGrpChg* DlgGrpChg;

} // namespace qiva
