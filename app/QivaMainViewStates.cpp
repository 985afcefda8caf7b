// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's view and command states, and what the layout tells the window.
#include "app/QivaMain.h"

#include <cmath>
#include <cstdlib>

namespace qiva {

using platform::TComponent;
using platform::TFileDialog;
using platform::TMinMaxInfo;

namespace {

constexpr long double HeaderHeightFactor = 1.4L;

} // namespace

// Open and Save as share these defaults, so both offer the same kind of catalog.
void TMainWnd::FileDialogDefaults(const std::string& defaultExt, int filterIndex) {
    for (TFileDialog* dialog :
         {static_cast<TFileDialog*>(&DlgFileOpen), static_cast<TFileDialog*>(&DlgFileSave)}) {
        dialog->DefaultExt = defaultExt;
        dialog->FilterIndex = filterIndex;
    }
}

void TMainWnd::HeaderCaption(const std::string& caption) {
    Header.SetCaption(caption);
    FilterAgain();
}

// Brings the whole window in line with Settings, so a command changes a setting and then calls
// this. The order counts: row and header heights are set before the size limits, because MinHeight
// adds them up.
void TMainWnd::ApplySettings() {
    SetShowHint(Settings.Hints);
    Header.SetVisible(Settings.Header);
    Toolbar.SetVisible(Settings.Toolbar);
    StatusBar.SetVisible(Settings.Statusbar);
    MnuOptionsGrpOrder.SetChecked(Settings.ByGroup);
    MnuOptionsToolbar.SetChecked(Settings.Toolbar);
    MnuOptionsHeader.SetChecked(Settings.Header);
    MnuOptionsStatusBar.SetChecked(Settings.Statusbar);
    MnuOptionsHints.SetChecked(Settings.Hints);
    MnuOptionsSavePos.SetChecked(Settings.SavePos);
    BtnOptionsHints.SetDown(Settings.Hints);
    // As the file system spells it: lower-cased, it would name another file here.
    StatusTxt.SetPathCaption(Settings.FileName);
    const int rowHeight = std::abs(ListBox.Font().Height);
    // Runs on each click in the list, so the height is set only when it differs. A font height of
    // 0 would give rows without height and is passed over.
    if (rowHeight > 0 && rowHeight != ListBox.ItemHeight())
        ListBox.SetItemHeight(rowHeight);
    // A font height can be negative, hence the absolute value: -13 gives 18.2, rounded to 18.
    Header.SetHeight(int(std::lround(std::abs(Header.Font().Height) * HeaderHeightFactor)));
    SetByGroup(Settings.ByGroup);
    UpdateToolbar();
    UpdateSizeLimits();
    // The window grows when newly shown bars need the room, but is not shrunk when they go.
    if (MinHeight() > Height())
        SetHeight(MinHeight());
}

void TMainWnd::UpdateToolbar() {
    ShowSelectionCount();
    UpdateFilterBar();
    // The count and the filter bar do not depend on the toolbar and are done first. The buttons of
    // a hidden toolbar may go stale: ApplySettings comes through here again when it is turned on.
    if (!Settings.Toolbar)
        return;
    BtnEditChange.SetEnabled(CanChange());
    BtnEditDelete.SetEnabled(CanDelete());
    BtnSearchFindFnm.SetEnabled(CanFind());
    BtnSearchFindGrp.SetEnabled(CanFind());
    BtnSearchFindTxt.SetEnabled(CanFind());
    BtnSearchFindAgain.SetEnabled(CanFindAgain());
    BtnOptionsGrpOrder.SetDown(Settings.ByGroup);
}

bool TMainWnd::CanChange() {
    return ListBox.ItemIndex() >= 0;
}

bool TMainWnd::CanDelete() {
    return ListBox.ItemIndex() >= 0;
}

bool TMainWnd::CanFind() {
    return ListBox.Count() > 0;
}

// Needs entries to search and a remembered key of the kind last looked for. Before the first find
// LastFind is fkNone, which falls to the default.
bool TMainWnd::CanFindAgain() {
    switch (LastFind) {
    case TFindKind::fkName:
        return CanFind() && !LastFnm.empty();
    case TFindKind::fkGroup:
        return CanFind() && !LastGrp.empty();
    case TFindKind::fkText:
        return CanFind() && !LastTxt.empty();
    default:
        return false;
    }
}

// The right edge of BtnHelpInfo plus a margin: at 400 and 25 wide it gives 440.
std::int16_t TMainWnd::MinWidth() {
    return std::int16_t(BtnHelpInfo.Left() + BtnHelpInfo.Width() + 15);
}

// One row and 48 more, plus each bar that is turned on. A row of 16, a toolbar of 30 and a header
// of 18 give 112.
std::int16_t TMainWnd::MinHeight() {
    int height = ListBox.ItemHeight() + 48;
    if (Settings.Toolbar)
        height += Toolbar.Height();
    if (Settings.Header)
        height += Header.Height();
    if (Settings.Statusbar)
        height += StatusBar.Height();
    return std::int16_t(height);
}

void TMainWnd::WMGetMinMaxInfo(TMinMaxInfo& info) {
    // Until FormShow has run no limits are given, so the stored size can be set while the form is
    // created.
    if (!Shown)
        return;
    info.MinTrackWidth = MinWidth();
    info.MinTrackHeight = MinHeight();
}

// Both fonts must be set first, as ApplySettings takes the row and header heights from them.
void TMainWnd::ApplyListFont() {
    ListBox.SetFont(DlgFont.Font);
    Header.SetFont(DlgFont.Font);
    ApplySettings();
}

void TMainWnd::ListBoxClick(TComponent*) {
    // A click can change the current row, and with it which buttons are enabled.
    ApplySettings();
}

// The states are worked out as the menu opens, so commands need not keep these items up to date.
void TMainWnd::MnuEditClick(TComponent*) {
    MnuEditChange.SetEnabled(CanChange());
    MnuEditDelete.SetEnabled(CanDelete());
}

void TMainWnd::MnuSearchClick(TComponent*) {
    MnuSearchFindFnm.SetEnabled(CanFind());
    MnuSearchFindGrp.SetEnabled(CanFind());
    MnuSearchFindTxt.SetEnabled(CanFind());
    MnuSearchFindAgain.SetEnabled(CanFindAgain());
}

// Asks the same questions as the main menus and the toolbar, so all three agree on what can be
// done.
void TMainWnd::PopMnuListBoxPopup(TComponent*) {
    PopChange.SetEnabled(CanChange());
    PopDelete.SetEnabled(CanDelete());
    PopFindFnm.SetEnabled(CanFind());
    PopFindGrp.SetEnabled(CanFind());
    PopFindTxt.SetEnabled(CanFind());
    PopFindAgain.SetEnabled(CanFindAgain());
    PopGrpOrder.SetChecked(Settings.ByGroup);
}

void TMainWnd::MnuOptionsToolbarClick(TComponent*) {
    Settings.Toolbar = !Settings.Toolbar;
    ApplySettings();
}

void TMainWnd::MnuOptionsHeaderClick(TComponent*) {
    Settings.Header = !Settings.Header;
    ApplySettings();
}

void TMainWnd::MnuOptionsStatusBarClick(TComponent*) {
    Settings.Statusbar = !Settings.Statusbar;
    ApplySettings();
}

void TMainWnd::MnuOptionsHintsClick(TComponent*) {
    Settings.Hints = !Settings.Hints;
    ApplySettings();
}

void TMainWnd::MnuOptionsSavePosClick(TComponent*) {
    Settings.SavePos = !Settings.SavePos;
    ApplySettings();
}

void TMainWnd::MnuOptionsFontClick(TComponent*) {
    // The dialog starts from the list's present font. If it is cancelled, the list and header keep
    // theirs.
    DlgFont.Font = ListBox.Font();
    if (DlgFont.Execute())
        ApplyListFont();
}

} // namespace qiva
