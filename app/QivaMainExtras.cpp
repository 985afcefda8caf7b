// SPDX-License-Identifier: GPL-3.0-or-later
// Beyond the design: the files of real folders added in one go, files dropped on the list,
// descript.ion import and export, and CSV export. These commands live in the Tools menu
// and on the list's drop target; they leave the designed commands and files as they are.
#include "app/QivaMainExtras.h"
#include "app/ErrorBox.h"

#include "core/CsvExport.h"
#include "core/DescriptIon.h"
#include "core/FilePicks.h"
#include "core/FolderFiles.h"
#include "dialogs/QivaDNew.h"
#include "dialogs/QivaFAdd.h"
#include "platform/base/FileSystem.h"
#include "text/QivaStr.h"

#include <filesystem>

namespace qiva {

using platform::mbOK;
using platform::MessageDlg;
using platform::mrOk;
using platform::ofHideReadOnly;
using platform::ofOverwritePrompt;
using platform::ofPathMustExist;
using platform::TComponent;
using platform::TFolderDialog;
using platform::THourGlass;
using platform::TMsgDlgType;

namespace {

// Adds files from folders and drops, imports and exports descriptions, and exports CSV. A folder,
// several dropped files or a description file become picks for AddPicks, which shows them in a
// dialog and adds those chosen in one edit; a single dropped file goes to AddEntry instead. The
// exports read the list's lines and change no entry. Adding from a folder and exporting
// descriptions share one folder dialog, so the folder chosen in one is offered by the other.
void Inform(const std::string& text) {
    MessageDlg(ProgName() + ": " + text, TMsgDlgType::mtInformation, mbOK);
}

// What a drop held besides files, said before the files are offered.
void InformLeftOut(const TLeftOut& left) {
    std::string text;
    if (left.Folders > 0)
        text = "Folders dropped with files are left out: " + std::to_string(left.Folders) +
               ". Drop a folder alone to add its files.";
    // The line break is put in only when the folder notice stands before this one.
    if (left.Others > 0)
        text += std::string(text.empty() ? "" : "\r") +
                "Left out as no regular files: " + std::to_string(left.Others) + ".";
    if (!text.empty())
        Inform(text);
}

// Gives the part before the last slash: "/home/a/list" gives "/home/a". Both "list" and "/list"
// give an empty string, the first for want of a slash, the second because its only slash is the
// leading one.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

} // namespace

// The drop handler keeps a reference to the main window, so the window must still exist whenever a
// drop arrives.
TMainExtras::TMainExtras(TMainWnd& main) : ListDrop(main.ListBox), StatusSel(&main.StatusBar) {
    DlgFolder.SetName("DlgFolder");
    DlgDescOpen.SetName("DlgDescOpen");
    DlgDescOpen.Title = "Import descript.ion";
    DlgDescOpen.Filter = "Description files (descript.ion)|descript.ion;DESCRIPT.ION;Descript.ion|"
                         "All files (*.*)|*.*";
    DlgDescOpen.Options = ofHideReadOnly | ofPathMustExist;
    DlgCsvSave.SetName("DlgCsvSave");
    DlgCsvSave.Title = "Export as CSV";
    DlgCsvSave.Filter = "CSV files (*.csv)|*.csv|All files (*.*)|*.*";
    DlgCsvSave.DefaultExt = "csv";
    // The question about overwriting is asked by the dialog; the export command writes the file
    // without asking again.
    DlgCsvSave.Options = ofHideReadOnly | ofPathMustExist | ofOverwritePrompt;
    ListDrop.SetName("ListDrop");
    ListDrop.OnDropFiles = [&main](const std::vector<std::string>& paths) {
        main.ListBoxDropFiles(paths);
    };
}

// Sets what the menu offers by the present state of the list. The two export commands test CanFind
// again themselves and so do not depend on this having run.
void TMainWnd::MnuToolsClick(TComponent*) {
    MnuToolsExportDesc.SetEnabled(CanFind());
    MnuToolsExportCsv.SetEnabled(CanFind());
    MnuToolsSelectAll.SetEnabled(CanFind());
    MnuToolsSetGroup.SetEnabled(ListBox.ItemIndex() >= 0);
    MnuToolsCopy.SetEnabled(ListBox.ItemIndex() >= 0);
}

void TMainWnd::AddPicks(TPickMode mode, const std::string& source, std::vector<TFilePick> picks) {
    const TCatalogNames names(ListBox.Lines());
    // The picks must be marked before Prepare, which takes them over by move. From then on the
    // dialog's Picks() are the ones to read.
    MarkPicks(picks, names);
    DlgAddFiles->Prepare(mode, Settings.CatType, std::move(picks), names, source);
    DlgAddFiles->TxtGrp.SetItems(GroupList->ToVector());
    DlgAddFiles->TxtGrp.SetItemIndex(-1);
    DlgAddFiles->SetShowHint(Settings.Hints);
    for (;;) {
        if (DlgAddFiles->ShowModal() != mrOk)
            return;
        const std::vector<TFilePick>& chosen = DlgAddFiles->Picks();
        // Checked after each OK. The first unfit pick is named and selected and the dialog shown
        // again, so nothing is added until every chosen pick fits or the user cancels.
        const int unfit = FirstUnfitPick(chosen);
        if (unfit >= 0) {
            const TFilePick& pick = chosen[std::size_t(unfit)];
            // A fault in the name is told before one in the description; the latter shows up once
            // the name is mended.
            const std::string why =
                pick.Name.Flags
                    ? "Name: " + FlagText(pick.Name.Flags, Settings.CatType)
                    : "Description: " + FlagText(pick.Dsc.Flags, Settings.CatType, true);
            ShowErrorIf(true, "Cannot add:\r\"" + pick.Name.Text + "\"\r" + why +
                                  "; edit it or leave the file out.");
            DlgAddFiles->Files.SetItemIndex(unfit);
            continue;
        }
        // Only picks of files take the group chosen in the dialog; imported descriptions are added
        // with an empty group.
        const std::string group =
            mode == TPickMode::pmFiles ? StrTrimLead(DlgAddFiles->TxtGrp.Text()) : std::string();
        TAddPlan plan;
        {
            THourGlass hourGlass;
            // The test passed in tells PlanAdd which lines the list already holds, so that they
            // are counted as skipped instead of added twice.
            plan = PlanAdd(chosen, group,
                           [this](const std::string& line) { return ListBox.IndexOf(line) >= 0; });
            if (plan.Added > 0) {
                TCatalogEdit edit;
                // The edit's name follows its source and size: an import is named as such whatever
                // its size, one file gives "add" and the entry's name, and three files give "add 3
                // entries".
                edit.Name = mode == TPickMode::pmDescriptions ? std::string("import descript.ion")
                            : plan.Added == 1
                                ? "add " + EntryName(plan.Lines.front())
                                : "add " + CountText(std::size_t(plan.Added)) + " entries";
                for (const std::string& line : plan.Lines)
                    edit.AddLines.Add(line);
                // All lines go in as one edit, so the batch is a single step.
                ApplyEdit(edit);
                ListBox.SetItemIndex(-1);
            }
        }
        UpdateToolbar();
        // Told even when every line existed already: no edit is made then, and the count of added
        // entries is 0.
        Inform("Added: " + std::to_string(plan.Added) +
               ". Skipped as existing: " + std::to_string(plan.Skipped) + ".");
        return;
    }
}

void TMainWnd::MnuToolsAddFolderClick(TComponent*) {
    TFolderDialog& dialog = Extras->DlgFolder;
    dialog.Title = "Add from folder";
    // The catalog's folder is only a first offer; a folder chosen earlier stays.
    if (dialog.Directory.empty())
        dialog.Directory = FolderOf(Settings.FileName);
    if (!dialog.Execute())
        return;
    std::vector<TFilePick> picks;
    {
        THourGlass hourGlass;
        picks = FolderPicks(ListFolderFiles(dialog.Directory), Settings.CatType);
    }
    if (picks.empty()) {
        Inform("The folder holds no files.");
        return;
    }
    AddPicks(TPickMode::pmFiles, dialog.Directory, std::move(picks));
}

void TMainWnd::ListBoxDropFiles(const std::vector<std::string>& paths) {
    std::error_code error;
    // With the error argument, a path that cannot be examined counts as no folder instead of
    // throwing.
    if (paths.size() == 1 && std::filesystem::is_directory(paths.front(), error)) {
        // A folder dropped alone offers its files, as Add from folder would.
        std::vector<TFilePick> picks;
        {
            THourGlass hourGlass;
            picks = FolderPicks(ListFolderFiles(paths.front()), Settings.CatType);
        }
        if (picks.empty())
            Inform("The folder holds no files.");
        else
            AddPicks(TPickMode::pmFiles, paths.front(), std::move(picks));
        return;
    }
    TLeftOut left;
    const std::vector<TFolderFile> files = FilesOfPaths(paths, &left);
    // When no file remains, this one message replaces the notice of what was left out.
    if (files.empty()) {
        Inform("Only files can be added by dropping them on the list.");
        return;
    }
    InformLeftOut(left);
    // The files kept are counted, not the paths dropped: one file dropped together with a folder
    // still goes to the Add dialog.
    if (files.size() == 1)
        AddEntry(CatalogNameOfUtf8(files.front().Name, Settings.CatType));
    else
        AddPicks(TPickMode::pmFiles, "Dropped files", FolderPicks(files, Settings.CatType));
}

void TMainWnd::MnuToolsImportDescClick(TComponent*) {
    TOpenDialog& dialog = Extras->DlgDescOpen;
    if (dialog.FileName.empty() && !Settings.FileName.empty())
        dialog.FileName = FolderOf(Settings.FileName) + "/" + DescriptIonName;
    if (!dialog.Execute())
        return;
    std::vector<TFilePick> picks;
    {
        THourGlass hourGlass;
        picks = DescriptIonPicks(ReadDescriptIon(dialog.FileName), Settings.CatType);
    }
    // An empty result ends the command here, so the picks dialog is not shown with nothing to
    // choose.
    if (picks.empty()) {
        Inform("The file describes no files.");
        return;
    }
    AddPicks(TPickMode::pmDescriptions, dialog.FileName, std::move(picks));
}

void TMainWnd::MnuToolsExportDescClick(TComponent*) {
    if (!CanFind())
        return;
    TFolderDialog& dialog = Extras->DlgFolder;
    dialog.Title = "Export descript.ion";
    if (dialog.Directory.empty())
        dialog.Directory = FolderOf(Settings.FileName);
    if (!dialog.Execute())
        return;
    std::vector<TFolderFile> files;
    std::vector<TFileDescription> wanted;
    std::string path = dialog.Directory + "/" + DescriptIonName;
    TDescriptIon file;
    {
        THourGlass hourGlass;
        files = ListFolderFiles(dialog.Directory);
        wanted = CatalogDescriptions(files, ListBox.Lines(), Settings.CatType, Settings.ByGroup);
        // Nothing has been asked about the encoding or written yet, so the command can simply end.
        if (wanted.empty()) {
            Inform("No file of this folder has a description in the catalog.");
            return;
        }
        // The folder may hold the file in another case, such as DESCRIPT.ION. Taking the path
        // found merges into that file instead of making a second one beside it.
        path = platform::ExistingPathIgnoringCase(path);
        if (platform::FileExists(path))
            file = ReadDescriptIon(path);
    }
    const bool exists = platform::FileExists(path);
    // A new file needs its encoding chosen; for an existing one AsksForEncoding decides.
    // Cancelling leaves the folder as it was.
    if (!exists || AsksForEncoding(file, wanted)) {
        DlgNewDesc->Prepare(dialog.Directory, exists);
        DlgNewDesc->SetShowHint(Settings.Hints);
        if (DlgNewDesc->ShowModal() != mrOk)
            return;
        // Lines of ASCII alone read the same in either encoding.
        file.Code = DlgNewDesc->Code();
    }
    TMergeResult result;
    {
        THourGlass hourGlass;
        std::vector<std::string> names;
        names.reserve(files.size());
        for (const TFolderFile& f : files)
            names.push_back(f.Name);
        result = MergeDescriptions(file, wanted, names);
        // The merge changes only the copy in memory. The file is written when at least one
        // description was added or changed, so an export that finds 5 unchanged ones leaves it
        // untouched.
        if (result.Added + result.Changed > 0)
            WriteDescriptIon(path, file);
    }
    std::string text = result.Added + result.Changed > 0
                           ? "descript.ion written in " + DescriptCodeName(file.Code) +
                                 ". Added: " + std::to_string(result.Added) +
                                 ". Changed: " + std::to_string(result.Changed) +
                                 ". Unchanged: " + std::to_string(result.Unchanged) + "."
                           : "descript.ion holds these descriptions already; nothing written.";
    if (!result.Unwritable.empty())
        text += "\rLeft out, as the file cannot hold their names or descriptions in " +
                DescriptCodeName(file.Code) + ": " + std::to_string(result.Unwritable.size()) + ".";
    Inform(text);
}

void TMainWnd::MnuToolsExportCsvClick(TComponent*) {
    if (!CanFind())
        return;
    TSaveDialog& dialog = Extras->DlgCsvSave;
    // The name is offered anew at each export, from the open catalog: "/home/a/list.dat" gives
    // "/home/a/list.csv".
    if (!Settings.FileName.empty())
        dialog.FileName = ChangePathExtension(Settings.FileName, ".csv");
    if (!dialog.Execute() || dialog.FileName.empty())
        return;
    int replaced = 0;
    {
        THourGlass hourGlass;
        // Takes all lines of the list, not the shown rows, so a filter does not narrow the export.
        replaced = WriteCatalogCsv(dialog.FileName, ListBox.Lines());
    }
    // Nothing is said when no character had to be replaced.
    if (replaced > 0)
        Inform("CSV written. Control characters and undefined bytes, which spreadsheets refuse, "
               "written as their Unicode pictures or as the replacement character: " +
               std::to_string(replaced) + ".");
}

} // namespace qiva
