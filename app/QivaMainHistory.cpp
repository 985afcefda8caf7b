// SPDX-License-Identifier: GPL-3.0-or-later
// Beyond the design: Undo and Redo of every change, and the commands on many selected rows
// (Delete, Set group, Copy, Select all). Every change goes through ApplyEdit, so the history
// holds each as one step and Modified follows it.
#include "app/QivaMainExtras.h"

#include "core/RowsCopy.h"
#include "dialogs/QivaSetG.h"
#include "platform/base/TextCompare.h"
#include "platform/ui/Clipboard.h"
#include "text/QivaStr.h"

#include <algorithm>
#include <numeric>

namespace qiva {

using platform::mbOK;
using platform::mbOKCancel;
using platform::MessageDlg;
using platform::mrOk;
using platform::TComponent;
using platform::THourGlass;
using platform::TMsgDlgType;

namespace {

// The window's list and group list as the history changes them.
class TWindowEdits : public TEditTarget {
public:
    // Made on the stack for one history call and gone after it, so it keeps only a reference to
    // the window.
    explicit TWindowEdits(TMainWnd& main) : main_(main) {}
    const platform::TSortedLines& Lines() const override { return main_.ListBox.Lines(); }
    void InsertRows(const std::vector<int>& rows, const TLineBag& lines) override {
        // The k-th row number gets the k-th line: rows and lines run side by side and must be of
        // equal length.
        main_.ListBox.InsertRows(rows, [&lines](std::size_t k) { return lines[k]; });
    }
    void DeleteRows(const std::vector<int>& rows) override { main_.ListBox.DeleteRows(rows); }
    platform::TStringList& Groups() override { return *main_.GroupList; }
    bool ByGroup() const override { return main_.Settings.ByGroup; }

private:
    TMainWnd& main_;
};

// A menu caption shows "&" as an access key: a name holding one keeps it as text.
std::string AsCaptionText(const std::string& text) {
    // "R&D" comes out as "R&&D", which a caption draws as "R&D". Only the name goes through here,
    // so the "&" of "&Undo" still marks its key.
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

// Both ends of a run belong to it: the runs 2 to 4 and 7 to 7 give 2, 3, 4, 7. With no selection
// the result is empty.
std::vector<int> SelectedRows(const TListBox& list) {
    std::vector<int> rows;
    for (const auto& [first, last] : list.SelectedRuns())
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
    return rows;
}

std::string Entries(std::size_t n) {
    return CountText(n) + (n == 1 ? " entry" : " entries");
}

} // namespace

// The label stays hidden until ShowSelectionCount finds more than one row selected. The last call
// gives Undo and Redo their first captions and states.
void TMainExtras::SetUpManyRows(TMainWnd& main) {
    main.MnuEditRedo.AddShortCut("Ctrl+Y");
    main.ListBox.SetMultiSelect(true);
    StatusSel.SetName("StatusSel");
    StatusSel.SetWidth(240);
    StatusSel.SetAlign(platform::TAlign::alRight);
    StatusSel.SetVisible(false);
    main.UpdateUndoItems();
}

std::string EntryName(const std::string& line) {
    return StrTrimTrail(LineFnm(line));
}

// Returns the rows the history reports for the edit, for the caller to select if it wants to.
std::vector<int> TMainWnd::ApplyEdit(const TCatalogEdit& edit) {
    TWindowEdits target(*this);
    std::vector<int> rows;
    try {
        rows = History.Apply(target, edit);
    } catch (...) {
        // The menu items are brought in line with the history even when the edit fails. Modified
        // is left alone, and the caller still gets the exception.
        UpdateUndoItems();
        throw;
    }
    Modified = History.Modified();
    UpdateUndoItems();
    return rows;
}

void TMainWnd::EndHistory(const std::string& reason) {
    // Modified goes in as it stands now, because later edits and moves set it from the history's
    // own answer.
    History.End(reason, Modified);
    UpdateUndoItems();
}

// Must follow each change to the history, since the captions are not worked out when the menu
// opens. With nothing to undo, a note of the history is shown in brackets in the disabled item.
void TMainWnd::UpdateUndoItems() {
    if (History.CanUndo())
        MnuEditUndo.SetCaption("&Undo " + AsCaptionText(History.UndoName()));
    else if (!History.Note().empty())
        MnuEditUndo.SetCaption("&Undo (" + AsCaptionText(History.Note()) + ")");
    else
        MnuEditUndo.SetCaption("&Undo");
    MnuEditUndo.SetEnabled(History.CanUndo());
    MnuEditRedo.SetCaption(History.CanRedo() ? "&Redo " + AsCaptionText(History.RedoName())
                                             : std::string("&Redo"));
    MnuEditRedo.SetEnabled(History.CanRedo());
}

namespace {

// The common end of Undo and Redo. The toolbar comes last because it also shows the selection
// count, which must be that of the rows just selected.
void AfterMove(TMainWnd& main, const std::vector<int>& rows) {
    main.Modified = main.History.Modified();
    main.UpdateUndoItems();
    main.ListBox.SelectRows(rows);
    // A group list step changes what the rows show of their groups.
    main.ListBox.Repaint();
    main.UpdateToolbar();
}

} // namespace

void TMainWnd::MnuEditUndoClick(TComponent*) {
    if (!History.CanUndo())
        return;
    TWindowEdits target(*this);
    std::vector<int> rows;
    {
        // The block ends the hourglass before the window is brought up to date.
        THourGlass hourGlass;
        rows = History.Undo(target);
    }
    AfterMove(*this, rows);
}

void TMainWnd::MnuEditRedoClick(TComponent*) {
    if (!History.CanRedo())
        return;
    TWindowEdits target(*this);
    std::vector<int> rows;
    {
        THourGlass hourGlass;
        rows = History.Redo(target);
    }
    AfterMove(*this, rows);
}

// The result says whether the command was dealt with here. With no row or one selected it is
// false, and the caller handles the deletion. A cancelled question gives true as well, so that the
// caller does not go on to delete a row after the user said no.
bool TMainWnd::DeleteSelectedRows() {
    const int count = ListBox.SelCount();
    if (count < 2)
        return false;
    if (MessageDlg(ProgName() + ": Delete " + CountText(std::size_t(count)) + " entries?",
                   TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
        return true;
    {
        THourGlass hourGlass;
        TCatalogEdit edit;
        // Reads on in the menu, as in "Undo delete 3 entries".
        edit.Name = "delete " + Entries(std::size_t(count));
        edit.DeleteRows = SelectedRows(ListBox);
        ApplyEdit(edit);
    }
    // With no current row CanChange and CanDelete are false, so the toolbar update that follows
    // turns those buttons off.
    ListBox.SetItemIndex(-1);
    UpdateToolbar();
    return true;
}

void TMainWnd::MnuToolsSelectAllClick(TComponent*) {
    ListBox.SelectAll();
    ListBox.SetFocus();
    UpdateToolbar();
}

// Works in three passes: build the regrouped lines and drop those that clash with the list, drop
// clashes among the rest, then replace what is left in a single edit, so that one Undo takes it
// all back.
void TMainWnd::MnuToolsSetGroupClick(TComponent*) {
    if (ListBox.ItemIndex() < 0)
        return;
    DlgSetGroup->TxtGrp.SetItems(GroupList->ToVector());
    DlgSetGroup->TxtGrp.SetItemIndex(-1);
    DlgSetGroup->SetShowHint(Settings.Hints);
    if (DlgSetGroup->ShowModal() != mrOk)
        return;
    const std::string group = StrTrimLead(DlgSetGroup->TxtGrp.Text());
    std::vector<int> rows;
    int refused = 0;
    {
        THourGlass hourGlass;
        const std::vector<int> selected = SelectedRows(ListBox);
        // A line that would equal another once regrouped stays as it is, as Change would
        // refuse it; so do lines that have the group already.
        struct TCandidate {
            int row;
            std::string line;
        };
        std::vector<TCandidate> candidates;
        for (const int row : selected) {
            const std::string line = ListBox.Items(row);
            std::string regrouped = MakeLine(LineFnm(line), group, LineDsc(line));
            if (regrouped == line)
                continue;
            const int existing = ListBox.IndexOf(regrouped);
            // Finding the row's own line is no clash, since that line is deleted by the same edit.
            if (existing >= 0 && ListBox.Items(existing) != line) {
                ++refused;
                continue;
            }
            candidates.push_back({row, std::move(regrouped)});
        }
        // Of candidates equal among themselves, the first row's goes through.
        std::vector<std::size_t> order(candidates.size());
        // Positions are sorted, not the candidates themselves, which stay in the order of the
        // selected rows for the edit below. The stable sort keeps the earlier row first among
        // equal lines.
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return platform::CompareText(candidates[a].line, candidates[b].line) < 0;
        });
        std::vector<bool> taken(candidates.size(), true);
        // Equal lines are now neighbours, and each one equal to its predecessor is dropped. If
        // candidates 0, 2 and 5 are equal, the pairs 0-2 and 2-5 drop 2 and 5, and 0 stays.
        for (std::size_t i = 1; i < order.size(); ++i)
            if (platform::CompareText(candidates[order[i - 1]].line, candidates[order[i]].line) ==
                0) {
                taken[order[i]] = false;
                ++refused;
            }
        TCatalogEdit edit;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (taken[i]) {
                // A regrouped entry is its old row deleted and its new line added, so the two
                // lists grow together.
                edit.DeleteRows.push_back(candidates[i].row);
                edit.AddLines.Add(candidates[i].line);
            }
        const std::size_t count = edit.DeleteRows.size();
        // The name is read before the edit is applied, while the row number still points at the
        // old line.
        edit.Name = count == 1 ? "set group of " + EntryName(ListBox.Items(edit.DeleteRows[0]))
                               : "set group of " + Entries(count);
        rows = ApplyEdit(edit);
    }
    // When no rows come back, the selection is left as it is.
    if (!rows.empty())
        ListBox.SelectRows(rows);
    UpdateToolbar();
    // Both kinds of clash are counted, but not the lines that had the group already, so the
    // numbers can add up to less than the selection. Of 5 rows, 1 in the group already and 1
    // clashing, the box tells of 3 set and 1 left.
    if (refused > 0)
        MessageDlg(ProgName() + ": Group set for " + Entries(rows.size()) +
                       ". Left as they were, " +
                       "as an entry like them exists: " + CountText(std::size_t(refused)) + ".",
                   TMsgDlgType::mtInformation, mbOK);
}

void TMainWnd::MnuToolsCopyClick(TComponent*) {
    if (ListBox.ItemIndex() < 0)
        return;
    THourGlass hourGlass;
    // The same rows go to the clipboard in two forms, plain text and CSV, and the program pasted
    // into takes the one it prefers.
    const TRowsCopy copy = CopyOfRows(ListBox.Lines(), ListBox.SelectedRuns());
    platform::SetClipboardTextAndCsv(copy.Text, copy.Csv);
}

void TMainWnd::ShowSelectionCount() {
    // UpdateToolbar calls this each time, also while Extras does not exist yet.
    if (!Extras)
        return;
    const int selected = ListBox.SelCount();
    TLabel& label = Extras->StatusSel;
    if (selected > 1)
        label.SetCaption(CountText(std::size_t(selected)) + " of " +
                         CountText(std::size_t(ListBox.Count())) + " selected");
    // For one row or none the label is only hidden and keeps its old caption, which is set anew
    // before it shows again, as in "3 of 40 selected".
    label.SetVisible(selected > 1);
}

} // namespace qiva
