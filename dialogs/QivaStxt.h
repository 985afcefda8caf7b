#pragma once

#include "Forms.h"

namespace qiva {

class TDlgFindTxt : public TForm {
public:
    TDlgFindTxt();
    void FormActivate() override;

    TBevel Bevel1{this};
    TLabel LblText{this};
    TEdit TxtText{this};
    TCheckBox ChkIgnore{this, "&Ignore Case"};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
};

extern TDlgFindTxt* DlgFindTxt;

} // namespace qiva
