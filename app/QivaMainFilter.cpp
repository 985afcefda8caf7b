// SPDX-License-Identifier: GPL-3.0-or-later
// Beyond the design: Tools > Filter, a bar that narrows the list as the user types. The
// list box shows the entries the filter picks as a list of their indices over the one
// sorted list; every command still takes and gives entries, so saves, exports and the
// history see every entry, and the finds look at the entries shown.
#include "app/QivaMainFilter.h"

#include "core/EditHistory.h"
#include "text/QivaStr.h"

namespace qiva {

using platform::TAlign;
using platform::TComponent;

namespace {

const char* const AllGroups = "All groups";
const char* const NoGroup = "No group";

} // namespace

TMainFilter::TMainFilter(TMainWnd& main) : Bar(&main), StatusCount(&main.StatusBar) {
    Bar.SetName("FilterBar");
    Bar.SetHeight(28);
    Bar.SetAlign(TAlign::alTop);
    Bar.SetVisible(false);
    LblText.SetName("LblFilter");
    LblText.SetCaption("Filter:");
    LblText.SetBounds(6, 7, 40, 16);
    TxtFilter.SetName("TxtFilter");
    TxtFilter.SetBounds(50, 3, 300, 22);
    TxtFilter.SetAccessibleName("Filter");
    // No field holds more; a longer text would only be cut.
    TxtFilter.SetMaxLength(int(MaxTextLen));
    CmbGroup.SetName("CmbFilterGroup");
    CmbGroup.SetBounds(358, 3, 200, 22);
    CmbGroup.SetAccessibleName("Filter group");
    CmbGroup.SetDropDownCount(16);
    StatusCount.SetName("StatusFilter");
    StatusCount.SetWidth(240);
    StatusCount.SetAlign(TAlign::alRight);
    StatusCount.SetVisible(false);
    TxtFilter.OnChange = [&main](TComponent*) { main.ApplyFilter(); };
    CmbGroup.OnChange = [&main](TComponent*) { main.ApplyFilter(); };
    TxtFilter.OnEscape = [&main](TComponent*) { main.ClearFilter(); };
    CmbGroup.OnEscape = [&main](TComponent*) { main.ClearFilter(); };
}

void TMainWnd::MnuToolsFilterClick(TComponent*) {
    TMainFilter& filter = *Filter;
    const bool show = !filter.Bar.Visible();
    if (show) {
        filter.Bar.SetVisible(true);
        UpdateFilterBar();
        filter.TxtFilter.SetFocus();
    } else {
        // A filter nobody sees would hide entries with no sign of why.
        filter.TxtFilter.SetText({});
        filter.CmbGroup.SetItemIndex(0);
        ApplyFilter();
        filter.Bar.SetVisible(false);
        ListBox.SetFocus();
    }
    MnuToolsFilter.SetChecked(show);
}

void TMainWnd::ClearFilter() {
    TMainFilter& filter = *Filter;
    filter.TxtFilter.SetText({});
    filter.CmbGroup.SetItemIndex(0);
    ApplyFilter();
    ListBox.SetFocus();
}

void TMainWnd::ApplyFilter() {
    TMainFilter& filter = *Filter;
    TRowFilterKey key;
    key.Text = filter.TxtFilter.Text();
    key.IgnoreCase = TxtIgnoreCase;
    const int pick = filter.CmbGroup.ItemIndex();
    if (pick == 1)
        key.Groups = TGroupPick::gpNone;
    else if (pick >= 2) {
        key.Groups = TGroupPick::gpOne;
        key.Group = filter.Groups[std::size_t(pick - 2)];
    } else if (pick < 0 && filter.Key.Groups == TGroupPick::gpOne) {
        // The group chosen has left the group list; its entries may still be there.
        key.Groups = TGroupPick::gpOne;
        key.Group = filter.Key.Group;
    }
    // A letter more looks among the entries shown alone: they hold all it can show.
    const bool narrowing = ListBox.Filtered() && FilterIsOn(filter.Key) &&
                           filter.FilteredIn == Layout && Narrows(key, filter.Key);
    filter.Key = key;
    filter.FilteredIn = Layout;
    if (!FilterIsOn(key)) {
        if (ListBox.Filtered())
            ListBox.SetRowFilter({});
    } else {
        ListBox.SetRowFilter(
            [key](const TSortedLines& lines, std::vector<std::uint32_t>& rows) {
                FilterRows(lines, key, rows);
            },
            narrowing ? TListBox::TRowFilter(
                            [key](const TSortedLines& lines, std::vector<std::uint32_t>& rows) {
                                NarrowRows(lines, key, rows);
                            })
                      : TListBox::TRowFilter());
    }
    UpdateToolbar();
}

void TMainWnd::FilterAgain() {
    // The window tells its header at every click; only a new layout needs the lines read.
    if (!Filter || !ListBox.Filtered() || Filter->FilteredIn == Layout)
        return;
    Filter->FilteredIn = Layout;
    const TRowFilterKey key = Filter->Key;
    ListBox.SetRowFilter([key](const TSortedLines& lines, std::vector<std::uint32_t>& rows) {
        FilterRows(lines, key, rows);
    });
}

void TMainWnd::UpdateFilterBar() {
    if (!Filter)
        return;
    TMainFilter& filter = *Filter;
    if (filter.Bar.Visible()) {
        std::vector<std::string> groups = GroupList->ToVector();
        if (groups != filter.Groups || filter.CmbGroup.Count() == 0) {
            filter.Groups = std::move(groups);
            std::vector<std::string> items{AllGroups, NoGroup};
            items.insert(items.end(), filter.Groups.begin(), filter.Groups.end());
            filter.CmbGroup.SetItems(items);
            int pick = 0;
            if (filter.Key.Groups == TGroupPick::gpNone)
                pick = 1;
            else if (filter.Key.Groups == TGroupPick::gpOne) {
                const int at = GroupList->IndexOf(filter.Key.Group);
                pick = at >= 0 ? at + 2 : -1;
            }
            filter.CmbGroup.SetItemIndex(pick);
            if (pick < 0)
                filter.CmbGroup.SetText(filter.Key.Group);
        }
    }
    TLabel& label = filter.StatusCount;
    if (ListBox.Filtered())
        label.SetCaption(CountText(std::size_t(ListBox.ShownCount())) + " of " +
                         CountText(std::size_t(ListBox.Count())) + " entries");
    label.SetVisible(ListBox.Filtered());
}

} // namespace qiva
