// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AllForms.h"

#include "app/QivaMain.h"
#include "dialogs/QivaAbou.h"
#include "dialogs/QivaCmpF.h"
#include "dialogs/QivaCmpR.h"
#include "dialogs/QivaDNew.h"
#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEchg.h"
#include "dialogs/QivaEdel.h"
#include "dialogs/QivaFAdd.h"
#include "dialogs/QivaGLst.h"
#include "dialogs/QivaGadd.h"
#include "dialogs/QivaGchg.h"
#include "dialogs/QivaGdel.h"
#include "dialogs/QivaSGrp.h"
#include "dialogs/QivaSetG.h"
#include "dialogs/QivaSfnm.h"
#include "dialogs/QivaStxt.h"
#include "platform/ui/Application.h"

namespace qiva {

using platform::Application;

// Creates the program's seventeen forms and, at the other end, clears the global pointers that
// refer to them. Each pointer is handed to Application.CreateForm, the main window's first, and
// ForgetAllForms sets the same seventeen to null. Neither function catches anything, so an
// exception from one creation leaves the later forms unmade.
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
    // Beyond the design, after its twelve.
    Application.CreateForm(DlgAddFiles);
    Application.CreateForm(DlgNewDesc);
    Application.CreateForm(DlgSetGroup);
    Application.CreateForm(DlgCompare);
    Application.CreateForm(DlgCompareRename);
}

// Deletes nothing: it must follow the destruction of the forms, since the main window's destructor
// still compares MainWnd with itself. A form added to CreateAllForms needs its line here too, or
// its pointer would dangle.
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
    DlgAddFiles = nullptr;
    DlgNewDesc = nullptr;
    DlgSetGroup = nullptr;
    DlgCompare = nullptr;
    DlgCompareRename = nullptr;
}

} // namespace qiva
