// The delete dialog shows the entry read-only.
#pragma once

#include "Forms.h"

namespace qiva {

class TDlgDelete : public TForm {
public:
    TDlgDelete();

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
