// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/QivaEAdd.h"

namespace qiva {

// The entry form under its change caption, adding no controls.
class TDlgChange : public TEntryForm {
public:
    TDlgChange();
};

extern TDlgChange* DlgChange;

} // namespace qiva
