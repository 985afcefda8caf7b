#pragma once

#include "QivaGadd.h"

namespace qiva {

class TDlgGrpChg : public TGroupNameForm {
public:
    TDlgGrpChg();
    TEdit TxtGroup{this};
};

extern TDlgGrpChg* DlgGrpChg;

} // namespace qiva
