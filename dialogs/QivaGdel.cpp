#include "QivaGdel.h"

#include "DialogStyle.h"

namespace qiva {

TDlgGrpDel* DlgGrpDel = nullptr;

TDlgGrpDel::TDlgGrpDel() : TGroupNameForm("Delete group", 131) {
    TxtGroup.SetBounds(67, 20, 97, 19);
    TxtGroup.SetFont(TFont("Fixedsys", -15, clNavy));
    TxtGroup.SetColor(clBtnFace);
    SetActiveControl(&OKBtn);
}

} // namespace qiva
