// SPDX-License-Identifier: GPL-3.0-or-later
// The File commands: new, open, save and save as, with the group file beside a catalog.
#include "app/QivaMain.h"

#include "core/FileNameOrder.h"
#include "platform/base/EarlyLines.h"
#include "platform/base/FileErrors.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Progress.h"
#include "platform/base/TextFile.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>

namespace qiva {

using platform::CanReadFile;
using platform::EFOpenError;
using platform::ExistingPathIgnoringCase;
using platform::FileExists;
using platform::mbOK;
using platform::mbOKCancel;
using platform::mbYesNoCancel;
using platform::MessageDlg;
using platform::mrNo;
using platform::mrOk;
using platform::mrYes;
using platform::ReplaceFileAtomically;
using platform::TBoxText;
using platform::TComponent;
using platform::THiddenWhile;
using platform::THourGlass;
using platform::TMsgDlgType;
using platform::TSortedLines;
using platform::TStringList;
using platform::WriteTextLines;

void TMainWnd::MnuFileNewDosClick(TComponent*) {
    NewCatalog(ctDos);
}

void TMainWnd::MnuFileNewLngClick(TComponent*) {
    NewCatalog(ctLong);
}

void TMainWnd::MnuFileOpenClick(TComponent*) {
    if (!AskSaveChanges())
        return;
    DlgFileOpen.FileName = Settings.FileName;
    if (!DlgFileOpen.Execute())
        return;
    const std::string path = DlgFileOpen.FileName;
    LoadCatalog(path, CatTypeOfPath(path));
    UpdateToolbar();
}

void TMainWnd::MnuFileSaveClick(TComponent*) {
    SaveCatalog();
    UpdateToolbar();
}

void TMainWnd::MnuFileSaveAsClick(TComponent*) {
    SaveCatalogAs();
    UpdateToolbar();
}

void TMainWnd::MnuFileExitClick(TComponent*) {
    Close();
}

bool TMainWnd::AskSaveChanges() {
    if (!Modified)
        return true;
    switch (
        MessageDlg(ProgName() + ": Save changes?", TMsgDlgType::mtConfirmation, mbYesNoCancel)) {
    case mrYes:
        return SaveCatalog();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TMainWnd::NewCatalog(std::uint8_t kind) {
    if (!AskSaveChanges())
        return;
    Settings.FileName.clear();
    UnreadCatalogName.clear();
    ForgetFiles();
    GroupList->Clear();
    ListBox.Clear();
    Modified = false;
    EndHistory();
    SetCatType(kind);
    ApplySettings();
}

bool TMainWnd::LoadCatalog(const std::string& path, std::uint8_t kind) {
    if (path.empty()) {
        ApplySettings();
        return false;
    }
    bool elsewhere = false;
    try {
        THourGlass hourGlass;
        THiddenWhile hidden(ListBox);
        // A catalog that is there but cannot be read fails before anything changes, and so
        // does a group file, which is read aside first.
        if (FileExists(path) && !CanReadFile(path))
            throw EFOpenError(path);
        platform::TFileStamp groups;
        if (!LoadGroups(path, &groups))
            GroupList->Clear();
        // From here on the catalog shown is this one, read or not: a save then creates it.
        ForgetFiles();
        Settings.FileName = path;
        SetCatType(kind);
        ListBox.Clear();
        EndHistory();
        TSortedLines read(true);
        const platform::TFileStamp catalog = platform::ReadSortedLines(path, read);
        ListBox.TakeLines(read);
        // In group order the lines pass through FnmList into group order: done where they
        // stand, or the list is left empty, as a refill that fails leaves it.
        if (Settings.ByGroup) {
            try {
                ListBox.EditLines(
                    [](TSortedLines& lines) { ChangeDisplayOrder(lines, false, true); });
            } catch (...) {
                ListBox.Clear();
                throw;
            }
        }
        Modified = false;
        History.MarkSaved();
        elsewhere = RememberFiles(path, catalog, groups);
    } catch (...) {
        ApplySettings();
        throw;
    }
    ApplySettings();
    if (elsewhere)
        TellOpenElsewhere(path);
    return true;
}

namespace {

// Why Undo has nothing left after Save as to the other kind.
const char* const EveryLineChanged = "history ended: Save as changed every line";

// ".qvg" with the letter case of the catalog's own extension, letter by letter: a catalog
// "CAT.QVC" from the original platform goes with "CAT.QVG".
std::string GroupExtensionFor(const std::string& catalogPath) {
    const std::string catalogExt = PathExtension(catalogPath);
    std::string ext = ".qvg";
    for (std::size_t i = 1; i < ext.size() && i < catalogExt.size(); ++i)
        if (catalogExt[i] >= 'A' && catalogExt[i] <= 'Z')
            ext[i] = char(ext[i] - 32);
    return ext;
}

} // namespace

std::string TMainWnd::GroupFileName(const std::string& catalogPath) const {
    return ExistingPathIgnoringCase(ChangePathExtension(catalogPath, ".qvg"),
                                    GroupExtensionFor(catalogPath));
}

bool TMainWnd::LoadGroups(const std::string& catalogPath, platform::TFileStamp* stamp) {
    const std::string path = GroupFileName(catalogPath);
    // Only a name that is not there at all counts as no group file: a folder or a name
    // that cannot even be looked at is a group file we fail to read, and must say so.
    // Nor does a link another planted where the group file would be: it is no file of the
    // user's, and a save refuses to write through it.
    std::error_code unknown;
    if ((!std::filesystem::exists(path, unknown) && !unknown) || !platform::SafeToFollow(path)) {
        if (stamp)
            *stamp = {};
        return false;
    }
    // Read aside first: a group file that fails leaves the group list as it was.
    TStringList groups;
    const platform::TFileStamp read = groups.LoadFromFile(path);
    GroupList->Swap(groups);
    if (stamp)
        *stamp = read;
    return true;
}

platform::TFileStamp TMainWnd::SaveGroups(const std::string& catalogPath, platform::TReplace mode) {
    return GroupList->SaveToFile(GroupFileName(catalogPath), mode);
}

bool TMainWnd::SaveCatalog() {
    if (!Settings.FileName.empty())
        return WriteCatalog();
    return SaveCatalogAs();
}

bool TMainWnd::SaveCatalogAs() {
    DlgFileSave.FileName = Settings.FileName;
    if (!DlgFileSave.Execute() || DlgFileSave.FileName.empty())
        return false;
    const std::string previousName = Settings.FileName;
    Settings.FileName = DlgFileSave.FileName;
    bool result = true;
    const std::uint8_t kind = CatTypeOfPath(Settings.FileName);
    if (kind != Settings.CatType) {
        if (kind == ctDos)
            result = MessageDlg("OK to truncate filename fields?", TMsgDlgType::mtConfirmation,
                                mbOKCancel) == mrOk;
        if (result && !Settings.ByGroup)
            return ConvertWritingCatalog(kind, previousName);
        if (result) {
            try {
                ConvertCatalog(kind);
            } catch (...) {
                Settings.FileName = previousName;
                throw;
            }
            // Changed until the write below goes through.
            Modified = true;
            EndHistory(EveryLineChanged);
            SetCatType(kind);
        } else {
            // Keeping the new name in the old kind (cancelled, or a conversion that failed)
            // would let the next Save write lines of one kind under the other's extension.
            Settings.FileName = previousName;
        }
    }
    if (result) {
        ApplySettings();
        result = WriteCatalog();
    }
    return result;
}

// The lines that collecting the converted lines in FnmList and refilling the list from it
// after SetCatType give, converted where they stand.
void TMainWnd::ConvertCatalog(std::uint8_t kind) {
    const std::uint8_t from = Settings.CatType;
    const bool byGroup = Settings.ByGroup;
    ListBox.EditLines([&](TSortedLines& lines) { ChangeCatalogKind(lines, from, kind, byGroup); });
}

// Converting and then writing, in file-name order, where the file is written from the
// converted lines before the list holds them: lines that move to fresh blocks (long names
// made of DOS names) are moved while the file goes to the disk. Kind, list and settings end
// as converting and then writing leave them, the file written or not.
bool TMainWnd::ConvertWritingCatalog(std::uint8_t kind, const std::string& previousName) {
    const std::uint8_t from = Settings.CatType;
    THourGlass hourGlass;
    bool converted = false;
    try {
        ListBox.EditLines([&](TSortedLines& lines) {
            ChangeCatalogKind(
                lines, from, kind, false,
                [&](const TSortedLines::TLinesContent& content, const std::function<void()>& put) {
                    converted = true;
                    const platform::TFileStamp groups = SaveGroups(Settings.FileName);
                    RememberFiles(Settings.FileName,
                                  ReplaceFileAtomically(Settings.FileName, content, put), groups);
                });
        });
    } catch (...) {
        if (converted) {
            // Converted but not written: a change that Exit must ask about.
            Modified = true;
            EndHistory(EveryLineChanged);
            SetCatType(kind);
            ApplySettings();
        } else {
            Settings.FileName = previousName;
        }
        throw;
    }
    SetCatType(kind);
    ApplySettings();
    Modified = false;
    EndHistory(EveryLineChanged);
    return true;
}

bool TMainWnd::WriteCatalog() {
    if (Settings.FileName.empty()) {
        MessageDlg(ProgName() + ": Unable to save file\r" + Settings.FileName, TMsgDlgType::mtError,
                   mbOK, 0, TBoxText::btPath);
        return false;
    }
    if (!AskIfChangedOnDisk())
        return false;
    THourGlass hourGlass;
    const auto [catalog, groups] = WriteCatalogFiles(Settings.FileName);
    Modified = false;
    History.MarkSaved();
    RememberFiles(Settings.FileName, catalog, groups);
    return true;
}

std::pair<platform::TFileStamp, platform::TFileStamp>
TMainWnd::WriteCatalogFiles(const std::string& path, platform::TReplace mode) {
    // In group order the cores find the groups and cut the merge while the group file goes
    // to the disk, which keeps them waiting otherwise.
    std::future<std::unique_ptr<TFileNameOrderSave>> making;
    if (Settings.ByGroup) {
        const TSortedLines& lines = ListBox.Lines();
        try {
            making = std::async(std::launch::async,
                                [&lines] { return std::make_unique<TFileNameOrderSave>(lines); });
        } catch (const std::system_error&) {
            // made when the catalog is written
        }
    }
    const platform::TFileStamp groups = SaveGroups(path, mode);
    std::unique_ptr<TFileNameOrderSave> ready;
    if (making.valid()) {
        if (platform::ProgressWaits()) {
            while (making.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
                platform::ProgressWaiting();
        }
        ready = making.get();
    }
    return {WriteCatalogLines(path, mode, ready.get()), groups};
}

platform::TFileStamp TMainWnd::WriteCatalogLines(const std::string& path, platform::TReplace mode,
                                                 TFileNameOrderSave* ready) {
    const TSortedLines& lines = ListBox.Lines();
    const bool byGroup = Settings.ByGroup;
    // In group order: the lines ListToFnmList would collect, streamed to the file without
    // collecting them.
    return ReplaceFileAtomically(
        path,
        [&lines, byGroup, ready](const std::function<void(std::string_view)>& write) {
            if (!byGroup)
                lines.WriteLines(write);
            else if (ready)
                ready->Write(write);
            else
                WriteInFileNameOrder(lines, write);
        },
        {}, mode);
}

} // namespace qiva
