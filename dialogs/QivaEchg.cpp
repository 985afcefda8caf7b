#include "QivaEchg.h"

namespace qiva {

TDlgChange* DlgChange = nullptr;

TDlgChange::TDlgChange() : TEntryForm("Change", {434, 462, 98, 460, 561}) {}

} // namespace qiva
