// SPDX-License-Identifier: GPL-3.0-or-later
// Find name, Find group, Find text and Find again.
#include "app/QivaMain.h"

#include "core/RowFilter.h"

#include "dialogs/QivaSGrp.h"
#include "dialogs/QivaSfnm.h"
#include "dialogs/QivaStxt.h"
#include "text/QivaStr.h"

namespace qiva {

using platform::mbOK;
using platform::MessageDlg;
using platform::mrOk;
using platform::TComponent;
using platform::TMsgDlgType;

namespace {

// Finds entries by name, group or description and selects the row found. Each find command fills
// its dialog from the last search, keeps what was entered together with its kind in LastFind, and
// searches from the first row. Find again picks up that kind and text and goes on below the
// selected row. The searches all go through FindRow, which heeds the filter.
std::string Quoted(const std::string& key) {
    return "\r\"" + key + "\"";
}

const char* const AfterCurrentRow = "\rafter current row";

using enum TFindField;
using enum TFindTest;

} // namespace

int TMainWnd::FindRow(int start, const TRowSearch& search) {
    // With the filter on, the finds look at the entries shown.
    if (ListBox.Filtered())
        return FindRowAmong(ListBox.Lines(), ListBox.ShownRows(), start, search);
    // The qualifier is needed: inside the class the plain name means this method, not the free
    // function.
    return qiva::FindRow(ListBox.Lines(), start, search);
}

void TMainWnd::MnuSearchFindFnmClick(TComponent*) {
    if (ListBox.Count() == 0)
        return;
    TDlgFindFnm& dlg = *DlgFindFnm;
    const bool dos = Settings.CatType == ctDos;
    dlg.LayOutFor(Settings.CatType);
    if (!dos)
        dlg.ChkIgnore.SetChecked(FnmIgnoreCase);
    // The last name may be longer than the present layout's name field, so it is cut to fit.
    dlg.TxtFnm.SetText(StrSub(LastFnm, 1, Layout.FnmLen));
    dlg.SetActiveControl(&dlg.TxtFnm);
    if (dlg.ShowModal() == mrOk) {
        LastFnm = StrTrimTrail(dlg.TxtFnm.Text());
        // A DOS catalog leaves the case choice alone, so it is still there for the next catalog of
        // the other type.
        if (!dos)
            FnmIgnoreCase = dlg.ChkIgnore.Checked();
        LastFind = TFindKind::fkName;
        // An empty name is kept but not searched for, and Find again then does nothing either.
        if (!LastFnm.empty()) {
            const std::string key = LastFnm;
            const bool ignoreCase = !dos && FnmIgnoreCase;
            const bool byGroup = Settings.ByGroup;
            // In file-name order the rows stand by name, so the first one at or after the key
            // is the nearest; in group order a name must begin with it.
            const int found =
                FindRow(0, {fdName, byGroup ? ftBegins : ftNotBefore, ignoreCase, ignoreCase, key});
            if (found >= 0)
                ListBox.SetItemIndex(found);
            else
                MessageDlg(ProgName() + ": No files matching" + Quoted(key),
                           TMsgDlgType::mtInformation, mbOK);
        }
    }
    UpdateToolbar();
}

void TMainWnd::MnuSearchFindGrpClick(TComponent*) {
    if (ListBox.Count() == 0)
        return;
    TDlgFindGrp& dlg = *DlgFindGrp;
    dlg.TxtGrp.SetItems(GroupList->ToVector());
    dlg.TxtGrp.SetItemIndex(GroupList->IndexOf(LastGrp));
    // The last group sought need not be in the group list; then its text is shown.
    if (dlg.TxtGrp.ItemIndex() < 0)
        dlg.TxtGrp.SetText(LastGrp);
    dlg.SetActiveControl(&dlg.TxtGrp);
    if (dlg.ShowModal() == mrOk) {
        // Group searches ignore case, so the key is kept in upper case.
        LastGrp = StrUp(StrTrimTrail(dlg.TxtGrp.Text()));
        LastFind = TFindKind::fkGroup;
        if (!LastGrp.empty()) {
            const std::string key = LastGrp;
            const bool byGroup = Settings.ByGroup;
            // The reverse of Find name: here group order allows the nearest row. With groups ART
            // and TOOLS, the key MUS selects the first TOOLS row in group order, but finds nothing
            // in file-name order, where a group must begin with it.
            const int found =
                FindRow(0, {fdGroup, byGroup ? ftNotBefore : ftBegins, true, !byGroup, key});
            if (found >= 0)
                ListBox.SetItemIndex(found);
            else
                MessageDlg(ProgName() + ": No groups matching" + Quoted(key),
                           TMsgDlgType::mtInformation, mbOK);
        }
    }
    UpdateToolbar();
}

void TMainWnd::MnuSearchFindTxtClick(TComponent*) {
    if (ListBox.Count() == 0)
        return;
    TDlgFindTxt& dlg = *DlgFindTxt;
    dlg.TxtText.SetText(LastTxt);
    dlg.ChkIgnore.SetChecked(TxtIgnoreCase);
    dlg.SetActiveControl(&dlg.TxtText);
    if (dlg.ShowModal() == mrOk) {
        LastTxt = StrTrimTrail(dlg.TxtText.Text());
        TxtIgnoreCase = dlg.ChkIgnore.Checked();
        LastFind = TFindKind::fkText;
        if (!LastTxt.empty()) {
            const std::string key = LastTxt;
            const bool ignoreCase = TxtIgnoreCase;
            // Neither order sorts by description, so one test serves both.
            const int found = FindRow(0, {fdText, ftContains, ignoreCase, ignoreCase, key});
            if (found >= 0)
                ListBox.SetItemIndex(found);
            else
                MessageDlg(ProgName() + ": No descriptions containing" + Quoted(key),
                           TMsgDlgType::mtInformation, mbOK);
        }
    }
    UpdateToolbar();
}

// With row 4 selected the search starts at row 5, so the current row is not found again; with none
// selected, the index of -1 makes it start at row 0.
void TMainWnd::FindAgain(const std::string& message, const TRowSearch& search) {
    const std::string& key = search.Key;
    if (ListBox.Count() == 0 || key.empty())
        return;
    // No wrap-around: the search ends at the last row.
    const int found = FindRow(ListBox.ItemIndex() + 1, search);
    if (found >= 0)
        ListBox.SetItemIndex(found);
    else
        MessageDlg(ProgName() + message + Quoted(key) + AfterCurrentRow, TMsgDlgType::mtInformation,
                   mbOK);
    UpdateToolbar();
}

void TMainWnd::MnuSearchFindAgainClick(TComponent*) {
    switch (LastFind) {
    case TFindKind::fkName: {
        const bool dos = Settings.CatType == ctDos;
        const std::string key = dos ? StrSub(LastFnm, 1, Layout.FnmLen) : LastFnm;
        const bool ignoreCase = dos || FnmIgnoreCase;
        // The name must begin with the key in either order. The nearest-row test of the first find
        // would accept each following row: for the key B and the rows B1, B2 and C1, Find again
        // goes from B1 to B2 and then reports no more.
        FindAgain(": No files matching", {fdName, ftBegins, ignoreCase, ignoreCase, key});
        break;
    }
    case TFindKind::fkGroup: {
        const std::string key = LastGrp;
        FindAgain(": No groups matching", {fdGroup, ftBegins, true, true, key});
        break;
    }
    case TFindKind::fkText: {
        const std::string key = LastTxt;
        const bool ignoreCase = TxtIgnoreCase;
        FindAgain(": No descriptions containing",
                  {fdText, ftContains, ignoreCase, ignoreCase, key});
        break;
    }
    default:
        break;
    }
}

} // namespace qiva
