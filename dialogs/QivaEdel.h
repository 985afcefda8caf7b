// SPDX-License-Identifier: GPL-3.0-or-later
// The delete dialog shows the entry read-only.
#pragma once

#include "platform/ui/Forms.h"

namespace qiva {

using platform::TBevel;
using platform::TButton;
using platform::TButtonKind;
using platform::TForm;
using platform::TLabel;

// Asks for confirmation before an entry goes. The values stand in labels, so nothing can be
// edited, and their captions must be set before the dialog shows, because FormShow reads them.
class TDlgDelete : public TForm {
public:
    TDlgDelete();
    void FormShow() override;

    TBevel Bevel1{this};
    TLabel LblFnm{this};
    TLabel TxtFnm{this};
    TLabel LblGrp{this};
    TLabel TxtGrp{this};
    TLabel LblDsc{this};
    TLabel TxtDsc{this};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
};

extern TDlgDelete* DlgDelete;

} // namespace qiva
