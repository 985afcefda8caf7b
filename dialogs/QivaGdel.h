#pragma once

#include "QivaGadd.h"

namespace qiva {

class TDlgGrpDel : public TGroupNameForm {
public:
    TDlgGrpDel();
    TLabel TxtGroup{this};
};

extern TDlgGrpDel* DlgGrpDel;

} // namespace qiva
