// SPDX-License-Identifier: GPL-3.0-or-later
// The switch between file-name order and group order.
#include "app/QivaMain.h"

#include "core/FileNameOrder.h"

namespace qiva {

using platform::TComponent;
using platform::THiddenWhile;
using platform::THourGlass;
using platform::TSortedLines;

// Switches the list between file-name order and group order. The menu command flips the current
// order, while the two header items ask for one outright; they all go through SetDisplayOrder,
// which rewrites the lines in place and then brings the setting, the history, the window and the
// selection into line with them.
void TMainWnd::SetDisplayOrder(bool byGroup) {
    THourGlass hourGlass;
    THiddenWhile hidden(ListBox);
    std::string remembered;
    const int selected = ListBox.ItemIndex();
    if (ListBox.Count() > 0 && selected >= 0) {
        remembered = ListBox.Items(selected);
        if (byGroup && !Settings.ByGroup)
            remembered = FnmToGrpOrder(remembered);
        else if (!byGroup && Settings.ByGroup)
            remembered = GrpToFnmOrder(remembered);
    }
    // ListToFnmList and, in the new order, FnmListToList, done where the lines stand.
    const bool fromGroup = Settings.ByGroup;
    ListBox.EditLines([&](TSortedLines& lines) { ChangeDisplayOrder(lines, fromGroup, byGroup); });
    // The setting may change only here: the steps above read it as the old order.
    Settings.ByGroup = byGroup;
    History.OrderChanged();
    ApplySettings();
    // The remembered line is already in the new order's form, so it can be found again.
    ListBox.SetItemIndex(remembered.empty() ? -1 : ListBox.IndexOf(remembered));
}

void TMainWnd::MnuOptionsGrpOrderClick(TComponent*) {
    SetDisplayOrder(!Settings.ByGroup);
    ListBox.SetFocus();
}

void TMainWnd::PopHdrFnmOrderClick(TComponent*) {
    SetDisplayOrder(false);
    ListBox.SetFocus();
}

void TMainWnd::PopHdrGrpOrderClick(TComponent*) {
    SetDisplayOrder(true);
    ListBox.SetFocus();
}

void TMainWnd::PopMnuHeaderPopup(TComponent*) {
    PopHdrGrpOrder.SetChecked(Settings.ByGroup);
    PopHdrFnmOrder.SetChecked(!Settings.ByGroup);
    ListBox.SetFocus();
}

} // namespace qiva
