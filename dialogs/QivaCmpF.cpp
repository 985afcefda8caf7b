// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaCmpF.h"

#include "core/HelpContexts.h"
#include "core/QivaGlob.h"
#include "dialogs/DialogStyle.h"
#include "text/QivaStr.h"

namespace qiva {

using platform::TCheckColumn;
using platform::TFormStyle;
using platform::TRowMark;

// Shows a folder comparison as two check tables, one row per missing entry and one per unlisted
// file. Prepare loads the data and must run before the dialog is shown; the tables then fetch
// their cells through OnCell from entries_, files_ and the lines. The action buttons only set a
// modal result, after which the caller can ask the dialog what is checked or selected. Table rows
// and rows of the lines are numbered apart, and the methods for entries translate from one to the
// other.
TDlgCompare* DlgCompare = nullptr;

TDlgCompare::TDlgCompare() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgCompare"},
                    {&LblFolder, "LblFolder"},
                    {&Pages, "Pages"},
                    {&TabMissing, "TabMissing"},
                    {&LblMissing, "LblMissing"},
                    {&Missing, "Missing"},
                    {&BtnDelete, "BtnDelete"},
                    {&BtnRename, "BtnRename"},
                    {&TabUnlisted, "TabUnlisted"},
                    {&LblUnlisted, "LblUnlisted"},
                    {&Unlisted, "Unlisted"},
                    {&BtnAdd, "BtnAdd"},
                    {&CloseBtn, "CloseBtn"}});
    SetUpDialog(*this, "Compare with folder", 800, 520);
    SetHelpContext(hcCompare);
    LblFolder.SetBounds(8, 8, 784, 16);
    Pages.SetBounds(8, 30, 784, 448);
    LblMissing.SetBounds(8, 8, 760, 16);
    LblMissing.SetFocusControl(&Missing);
    Missing.SetBounds(8, 26, 760, 340);
    Missing.SetColumns({{"Name", 300}, {"Group", 90}, {"Note", 360}});
    Missing.OnCell = [this](int row, int column) {
        // Here row counts within the table; e.Row, used below, counts within the lines.
        const TMissingEntry& e = entries_[std::size_t(row)];
        if (column == 2)
            return e.CaseOnly.empty() ? std::string()
                                      : "a file differs in letter case: " + e.CaseOnly;
        const std::string line = lines_->Get(e.Row);
        return StrTrimTrail(column == 0 ? LineFnm(line) : LineGrp(line));
    };
    Missing.OnMark = [this](int row) {
        // The entries marked are the ones whose Note column has text.
        return entries_[std::size_t(row)].CaseOnly.empty() ? TRowMark::rmNormal : TRowMark::rmWarn;
    };
    BtnDelete.SetBounds(8, 374, 180, 27);
    BtnDelete.SetModalResult(mrDeleteEntries);
    BtnRename.SetBounds(196, 374, 180, 27);
    BtnRename.SetModalResult(mrRenameEntry);
    LblUnlisted.SetBounds(8, 8, 760, 16);
    LblUnlisted.SetFocusControl(&Unlisted);
    Unlisted.SetBounds(8, 26, 760, 340);
    Unlisted.SetColumns({TCheckColumn{"File", 500, true},
                         {"Size", 100, false, platform::TAlignment::taRightJustify},
                         {"Date", 150}});
    Unlisted.OnCell = [this](int row, int column) {
        const TFolderFile& f = files_[std::size_t(row)];
        return column == 0   ? f.Name
               : column == 1 ? std::to_string(f.Size)
                             : FileDateText(f.Modified);
    };
    Unlisted.OnMark = [](int) { return TRowMark::rmNormal; };
    BtnAdd.SetBounds(8, 374, 180, 27);
    BtnAdd.SetModalResult(mrAddFiles);
    CloseBtn.SetBounds(702, 486, 90, 27);
    SetTabOrder({&Pages, &Missing, &BtnDelete, &BtnRename, &Unlisted, &BtnAdd, &CloseBtn});
    SetActiveControl(&Missing);
}

void TDlgCompare::Prepare(const platform::TSortedLines& lines,
                          const std::vector<TFolderFile>& files,
                          const TFolderComparison& comparison, const std::string& folder) {
    // Only the address is kept, so the lines must outlive the dialog's use of them, and their rows
    // must not shift: entries_ holds row numbers into them.
    lines_ = &lines;
    entries_ = comparison.Missing;
    files_.clear();
    // Unlisted holds indexes into files. With {1, 4}, files_[0] is files[1] and files_[1] is
    // files[4]; from here on the dialog counts in files_.
    for (const std::size_t i : comparison.Unlisted)
        files_.push_back(files[i]);
    LblFolder.SetPathCaption(folder);
    LblMissing.SetCaption("Entries with no file of their name in the folder: " +
                          std::to_string(entries_.size()));
    LblUnlisted.SetCaption("Files with no entry: " + std::to_string(files_.size()));
    TabMissing.SetCaption("&Entries without file (" + std::to_string(entries_.size()) + ")");
    TabUnlisted.SetCaption("&Files without entry (" + std::to_string(files_.size()) + ")");
    // Set after entries_ and files_ are filled, as the OnCell handlers index them with no bounds
    // check.
    Missing.SetRowCount(int(entries_.size()));
    Unlisted.SetRowCount(int(files_.size()));
    Pages.SetActivePage(&TabMissing);
    SetActiveControl(&Missing);
}

// Gives rows of the lines, not of the table, in the order of entries_: with table rows 0 and 2
// checked and entries at rows 5, 9 and 12, the result is {5, 12}.
std::vector<int> TDlgCompare::CheckedRows() const {
    std::vector<int> rows;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (Missing.Checked(int(i)))
            rows.push_back(entries_[i].Row);
    return rows;
}

std::vector<TFolderFile> TDlgCompare::CheckedFiles() const {
    std::vector<TFolderFile> out;
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (Unlisted.Checked(int(i)))
            out.push_back(files_[i]);
    return out;
}

int TDlgCompare::SelectedRow() const {
    const int i = Missing.ItemIndex();
    // The range check comes before entries_ is indexed, so an index of -1 gives -1.
    return i >= 0 && i < int(entries_.size()) ? entries_[std::size_t(i)].Row : -1;
}

// An index into files_, as UnlistedFiles gives it, not into the files passed to Prepare.
int TDlgCompare::SelectedFile() const {
    const int i = Unlisted.ItemIndex();
    return i >= 0 && i < int(files_.size()) ? i : -1;
}

} // namespace qiva
