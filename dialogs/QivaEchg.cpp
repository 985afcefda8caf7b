// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaEchg.h"

namespace qiva {

// Builds the change dialog: the shared entry form with slightly different places.
TDlgChange* DlgChange = nullptr;

TDlgChange::TDlgChange() : TEntryForm("Change", {434, 462, 98, 460, 561}) {
    NameComponents({{this, "DlgChange"}});
}

} // namespace qiva
