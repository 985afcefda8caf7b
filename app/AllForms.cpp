#include "AllForms.h"

#include "Application.h"
#include "QivaAbou.h"
#include "QivaEAdd.h"
#include "QivaEchg.h"
#include "QivaEdel.h"
#include "QivaGLst.h"
#include "QivaGadd.h"
#include "QivaGchg.h"
#include "QivaGdel.h"
#include "QivaMain.h"
#include "QivaSGrp.h"
#include "QivaSfnm.h"
#include "QivaStxt.h"

namespace qiva {

void CreateAllForms() {
    // The main window first: it becomes the application's main window, and its creation
    // handler runs while no dialog exists yet.
    Application.CreateForm(MainWnd);
    Application.CreateForm(AboutBox);
    Application.CreateForm(DlgChange);
    Application.CreateForm(DlgDelete);
    Application.CreateForm(DlgFindFnm);
    Application.CreateForm(DlgFindGrp);
    Application.CreateForm(DlgFindTxt);
    Application.CreateForm(DlgGrpLst);
    Application.CreateForm(DlgGrpAdd);
    Application.CreateForm(DlgGrpChg);
    Application.CreateForm(DlgGrpDel);
    Application.CreateForm(DlgAdd);
}

void ForgetAllForms() {
    MainWnd = nullptr;
    AboutBox = nullptr;
    DlgChange = nullptr;
    DlgDelete = nullptr;
    DlgFindFnm = nullptr;
    DlgFindGrp = nullptr;
    DlgFindTxt = nullptr;
    DlgGrpLst = nullptr;
    DlgGrpAdd = nullptr;
    DlgGrpChg = nullptr;
    DlgGrpDel = nullptr;
    DlgAdd = nullptr;
}

} // namespace qiva
