#pragma once

#include "QivaEAdd.h"

namespace qiva {

class TDlgChange : public TEntryForm {
public:
    TDlgChange();
};

extern TDlgChange* DlgChange;

} // namespace qiva
