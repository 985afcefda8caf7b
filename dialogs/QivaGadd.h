// The three small group dialogs: add, change and delete one name.
#pragma once

#include "Forms.h"

namespace qiva {

class TGroupNameForm : public TForm {
public:
    TBevel Bevel1{this};
    TLabel LblGroup{this};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};

protected:
    TGroupNameForm(const std::string& caption, int cancelLeft);
};

class TDlgGrpAdd : public TGroupNameForm {
public:
    TDlgGrpAdd();
    TEdit TxtGroup{this};
};

extern TDlgGrpAdd* DlgGrpAdd;

} // namespace qiva
