// SPDX-License-Identifier: GPL-3.0-or-later
// Compare with folder: the entries with no file of their name in a folder, and the files
// that no entry names, each on a page of its own, in a table with check boxes. The dialog
// ends with what the user asked for; the main window does it.
#pragma once

#include "core/FolderCompare.h"
#include "platform/ui/CheckTable.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qiva {

using platform::TButton;
using platform::TButtonKind;
using platform::TCheckTable;
using platform::TForm;
using platform::TLabel;
using platform::TPageControl;
using platform::TTabSheet;

class TDlgCompare : public TForm {
public:
    TDlgCompare();

    // What ends the dialog besides Close.
    enum : int { mrDeleteEntries = 100, mrRenameEntry = 101, mrAddFiles = 102 };

    TLabel LblFolder{this};
    TPageControl Pages{this};
    TTabSheet TabMissing{&Pages, "&Entries without file"};
    TLabel LblMissing{&TabMissing};
    TCheckTable Missing{&TabMissing};
    TButton BtnDelete{&TabMissing, TButtonKind::bkCustom, "&Delete checked entries"};
    TButton BtnRename{&TabMissing, TButtonKind::bkCustom, "&Rename entry to file..."};
    TTabSheet TabUnlisted{&Pages, "&Files without entry"};
    TLabel LblUnlisted{&TabUnlisted};
    TCheckTable Unlisted{&TabUnlisted};
    TButton BtnAdd{&TabUnlisted, TButtonKind::bkCustom, "&Add checked files..."};
    TButton CloseBtn{this, TButtonKind::bkCancel, "Close"};

    // The comparison of the lines (in the current layout) with the folder's files.
    void Prepare(const platform::TSortedLines& lines, const std::vector<TFolderFile>& files,
                 const TFolderComparison& comparison, const std::string& folder);
    // The rows of the lines whose entries are checked; the files checked.
    std::vector<int> CheckedRows() const;
    std::vector<TFolderFile> CheckedFiles() const;
    // The entry selected, -1 where none is.
    int SelectedRow() const;
    // The files with no entry, and the index of the one selected (-1 for none).
    const std::vector<TFolderFile>& UnlistedFiles() const { return files_; }
    int SelectedFile() const;

private:
    // The rows' texts are read from the lines when shown: the lines stay as they are while
    // the dialog is open.
    const platform::TSortedLines* lines_ = nullptr;
    std::vector<TMissingEntry> entries_;
    std::vector<TFolderFile> files_;
};

extern TDlgCompare* DlgCompare;

} // namespace qiva
