// SPDX-License-Identifier: GPL-3.0-or-later
// Beyond the design: Tools > Compare with folder. The entries whose file is gone, and the
// files nobody described, on two tabs; what the user does with them is one step each.
#include "app/ErrorBox.h"
#include "app/QivaMainExtras.h"

#include "core/FileNames.h"
#include "core/FilePicks.h"
#include "core/FolderCompare.h"
#include "core/FolderFiles.h"
#include "dialogs/QivaCmpF.h"
#include "dialogs/QivaCmpR.h"
#include "dialogs/QivaFAdd.h"
#include "text/QivaStr.h"

namespace qiva {

using platform::mbOK;
using platform::MessageDlg;
using platform::TComponent;
using platform::TFolderDialog;
using platform::THourGlass;
using platform::TMsgDlgType;

// Lists the files of a chosen folder, compares them with the catalog's lines and shows the result
// in DlgCompare, whose modal result then selects what happens to the catalog. Deleting and
// renaming each fill one TCatalogEdit for ApplyEdit, while adding turns the checked files into
// picks for AddPicks. The rows the dialog gives back are indexes into ListBox, so the list must
// stay unchanged between Prepare and the edit.
void TMainWnd::MnuToolsCompareClick(TComponent*) {
    TFolderDialog& dialog = Extras->DlgFolder;
    dialog.Title = "Compare with folder";
    if (!Settings.FileName.empty()) {
        // "/home/a/x.qvc" starts the dialog in "/home/a"; a name with no slash, or with its only
        // slash in front, leaves Directory as it was.
        const std::size_t slash = Settings.FileName.rfind('/');
        if (slash != std::string::npos && slash > 0)
            dialog.Directory = Settings.FileName.substr(0, slash);
    }
    if (!dialog.Execute())
        return;
    const std::string folder = dialog.Directory;
    std::vector<TFolderFile> files;
    {
        // The block ends the hourglass before the dialog waits for the user.
        THourGlass hourGlass;
        files = ListFolderFiles(folder);
        DlgCompare->Prepare(ListBox.Lines(), files,
                            CompareWithFolder(ListBox.Lines(), files, Settings.CatType), folder);
    }
    DlgCompare->SetShowHint(Settings.Hints);
    switch (DlgCompare->ShowModal()) {
    case TDlgCompare::mrDeleteEntries: {
        const std::vector<int> rows = DlgCompare->CheckedRows();
        if (rows.empty())
            break;
        THourGlass hourGlass;
        TCatalogEdit edit;
        edit.Name = rows.size() == 1 ? "delete " + EntryName(ListBox.Items(rows[0]))
                                     : "delete " + CountText(rows.size()) + " entries";
        edit.DeleteRows = rows;
        ApplyEdit(edit);
        // Rows below a deleted one move up, so an index kept from before could point at another
        // entry.
        ListBox.SetItemIndex(-1);
        break;
    }
    case TDlgCompare::mrRenameEntry: {
        const int row = DlgCompare->SelectedRow();
        const std::vector<TFolderFile>& unlisted = DlgCompare->UnlistedFiles();
        // With no row selected and no unlisted files either, the message about selecting an entry
        // wins.
        if (row < 0 || unlisted.empty()) {
            MessageDlg(ProgName() + (row < 0 ? ": Select the entry to rename."
                                             : ": Every file in the folder has an entry."),
                       TMsgDlgType::mtInformation, mbOK);
            break;
        }
        DlgCompareRename->Prepare(EntryName(ListBox.Items(row)), unlisted,
                                  DlgCompare->SelectedFile());
        DlgCompareRename->SetShowHint(Settings.Hints);
        // OK without a chosen file counts as a cancel, which also keeps -1 from becoming a huge
        // index below.
        if (DlgCompareRename->ShowModal() != platform::mrOk || DlgCompareRename->SelectedFile() < 0)
            break;
        const TFolderFile* file = &unlisted[std::size_t(DlgCompareRename->SelectedFile())];
        const TCheckedText name = CatalogNameOfUtf8(file->Name, Settings.CatType);
        if (name.Flags) {
            ShowErrorIf(true, "Cannot rename to:\r\"" + name.Text +
                                  "\"\rName: " + FlagText(name.Flags, Settings.CatType));
            break;
        }
        const std::string line = ListBox.Items(row);
        const std::string renamed = MakeLine(name.Text, LineGrp(line), LineDsc(line));
        // The whole line is looked up, so an entry with the same name but another group or
        // description does not stop the rename.
        if (ListBox.IndexOf(renamed) >= 0) {
            ShowErrorIf(true, "Entry already exists");
            break;
        }
        TCatalogEdit edit;
        edit.Name = "rename " + EntryName(line);
        edit.DeleteRows = {row};
        edit.AddLines.Add(renamed);
        // The new name can sort to a different place, so the row to select comes from ApplyEdit,
        // not from the old row.
        const std::vector<int> added = ApplyEdit(edit);
        if (!added.empty())
            ListBox.SetItemIndex(added.front());
        break;
    }
    case TDlgCompare::mrAddFiles: {
        std::vector<TFolderFile> chosen = DlgCompare->CheckedFiles();
        if (!chosen.empty())
            AddPicks(TPickMode::pmFiles, folder, FolderPicks(chosen, Settings.CatType));
        break;
    }
    default:
        break;
    }
    UpdateToolbar();
}

} // namespace qiva
