// The find dialogs: a key field, and for names and texts an ignore-case box.
#pragma once

#include "Forms.h"

namespace qiva {

class TDlgFindFnm : public TForm {
public:
    TDlgFindFnm();
    void FormActivate() override;

    TBevel Bevel1{this};
    TLabel LblFnm{this};
    TEdit TxtFnm{this};
    TCheckBox ChkIgnore{this, "&Ignore Case"};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
};

extern TDlgFindFnm* DlgFindFnm;

} // namespace qiva
