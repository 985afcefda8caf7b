#pragma once

#include "Forms.h"

namespace qiva {

class TDlgFindGrp : public TForm {
public:
    TDlgFindGrp();
    void FormActivate() override;

    TBevel Bevel1{this};
    TLabel LblGrp{this};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
    TComboBox TxtGrp{this, TComboStyle::csDropDown};
};

extern TDlgFindGrp* DlgFindGrp;

} // namespace qiva
