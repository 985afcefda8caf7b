// SPDX-License-Identifier: GPL-3.0-or-later
// The find dialogs: a key field, and for names and texts an ignore-case box.
#pragma once

#include "platform/ui/Forms.h"

#include <cstdint>

namespace qiva {

using platform::TBevel;
using platform::TButton;
using platform::TButtonKind;
using platform::TCheckBox;
using platform::TEdit;
using platform::TEditCharCase;
using platform::TForm;
using platform::TLabel;

class TDlgFindFnm : public TForm {
public:
    TDlgFindFnm();
    void FormActivate() override;
    // The name field and the dialog around it as the catalog kind has them: a DOS name is
    // short and upper case, and its letter case is not asked. Every property is set on each
    // call, so the previous kind leaves no trace.
    void LayOutFor(std::uint8_t catType);

    TBevel Bevel1{this};
    TLabel LblFnm{this};
    TEdit TxtFnm{this};
    TCheckBox ChkIgnore{this, "&Ignore Case"};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
};

extern TDlgFindFnm* DlgFindFnm;

} // namespace qiva
