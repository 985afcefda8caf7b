// SPDX-License-Identifier: GPL-3.0-or-later
// Another program, or another window, may write the catalog while it is open here. Without
// unsaved changes the window follows at once; with them, the user hears of it at once and
// again before a save would write over what the other wrote.
#include "app/QivaMainDiskWatch.h"

#include "app/QivaMain.h"
#include "platform/base/SafeWrite.h"
#include "platform/ui/ScriptedUser.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace qiva {

using platform::ChangedSince;
using platform::mbCancel;
using platform::mbNo;
using platform::mbOK;
using platform::mbOKCancel;
using platform::mbYes;
using platform::MessageDlg;
using platform::ModalUser;
using platform::mrNo;
using platform::mrOk;
using platform::mrYes;
using platform::TBoxText;
using platform::TMsgDlgType;

namespace {

// A file taken away holds nothing a save would write over, and the window keeps what it
// shows: only other bytes count. A link another planted is no file of the user's at all.
bool Drifted(const platform::TFileStamp& stamp, const std::string& path) {
    struct stat st {};
    if ((::lstat(path.c_str(), &st) != 0 && errno == ENOENT) || !platform::SafeToFollow(path))
        return false;
    return ChangedSince(stamp, path);
}

bool FilesChanged(const TCatalogOnDisk& disk, const std::string& groupPath) {
    return Drifted(disk.Catalog, disk.Path) || Drifted(disk.Groups, groupPath);
}

} // namespace

bool TMainWnd::RememberFiles(const std::string& path, const platform::TFileStamp& catalog,
                             const platform::TFileStamp& groups) {
    OnDisk->Path = path;
    OnDisk->GroupPath = GroupFileName(path);
    OnDisk->Catalog = catalog;
    OnDisk->Groups = groups;
    OnDisk->Told = false;
    OnDisk->Watch.Watch({OnDisk->Path, OnDisk->GroupPath});
    // A save made a new file: the mark goes with it.
    return OnDisk->Lock.Take(path) && !OnDisk->Reloading;
}

void TMainWnd::TellOpenElsewhere(const std::string& path) {
    MessageDlg(ProgName() + ": " + path +
                   "\ris open in another window too.\r\rA save there and a save here may "
                   "write over each other; each asks first when the other has saved.",
               TMsgDlgType::mtInformation, mbOK, 0, TBoxText::btPath);
}

void TMainWnd::ForgetFiles() {
    OnDisk->Lock.Release();
    OnDisk->Path.clear();
    OnDisk->GroupPath.clear();
    OnDisk->Told = false;
    OnDisk->Watch.Watch({});
}

bool TMainWnd::AskIfChangedOnDisk() {
    if (OnDisk->Path.empty() || OnDisk->Path != Settings.FileName ||
        !FilesChanged(*OnDisk, GroupFileName(OnDisk->Path)))
        return true;
    const int answer = ModalUser().MessageBox(
        {"Warning",
         ProgName() + ": " + Settings.FileName +
             "\rchanged on disk since it was opened.\r\rSave anyway writes over the changes made "
             "there; Reload reads the file again and drops the changes made here.",
         TMsgDlgType::mtWarning,
         mbYes | mbNo | mbCancel,
         0,
         TBoxText::btPath,
         {{mbYes, "&Save anyway"}, {mbNo, "&Reload"}},
         mbCancel});
    if (answer == mrYes)
        return true;
    if (answer == mrNo &&
        MessageDlg(ProgName() + ": Drop the changes made here and read\r" + Settings.FileName +
                       "\ragain?",
                   TMsgDlgType::mtConfirmation, mbOKCancel, 0, TBoxText::btPath) == mrOk)
        ReloadCatalog();
    return false;
}

void TMainWnd::FilesChangedOnDisk() {
    if (OnDisk->Path.empty() || OnDisk->Path != Settings.FileName ||
        !FilesChanged(*OnDisk, GroupFileName(OnDisk->Path)))
        return;
    if (!Modified) {
        ReloadCatalog();
        StatusTxt.SetPathCaption(Settings.FileName + " was changed on disk and read again");
        return;
    }
    if (OnDisk->Told)
        return;
    OnDisk->Told = true;
    MessageDlg(ProgName() + ": " + Settings.FileName +
                   "\rchanged on disk since it was opened.\r\rYour changes are kept here; "
                   "saving asks first whether to write over the changes made there.",
               TMsgDlgType::mtWarning, mbOK, 0, TBoxText::btPath);
}

void TMainWnd::ReloadCatalog() {
    const int index = ListBox.ItemIndex();
    const std::string line = index >= 0 ? ListBox.Items(index) : std::string();
    const std::string name = index >= 0 ? LineFnm(line) : std::string();
    const std::string path = Settings.FileName;
    OnDisk->Reloading = true;
    try {
        LoadCatalog(path, Settings.CatType);
    } catch (...) {
        OnDisk->Reloading = false;
        throw;
    }
    OnDisk->Reloading = false;
    // What the steps would take back is no longer what the list holds.
    EndHistory("history ended: the catalog was read again from disk");
    if (index < 0)
        return;
    // The same line, or else the entry of the same name with what the other wrote.
    int found = ListBox.IndexOf(line);
    for (int from = 0; found < 0 && !name.empty() && from < ListBox.Count();) {
        const int next =
            FindRow(from, {TFindField::fdName, TFindTest::ftBegins, false, false, name});
        if (next < 0)
            break;
        if (LineFnm(ListBox.Items(next)) == name)
            found = next;
        from = next + 1;
    }
    ListBox.SetItemIndex(found >= 0 ? found : std::min(index, ListBox.Count() - 1));
    UpdateToolbar();
}

} // namespace qiva
