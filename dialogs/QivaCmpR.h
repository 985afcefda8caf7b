// SPDX-License-Identifier: GPL-3.0-or-later
// Compare with folder, Rename entry to file: the file, among those with no entry, whose name
// an entry is to take. Picked by arrows and Enter, or a double click.
#pragma once

#include "core/FolderFiles.h"
#include "platform/ui/CheckTable.h"
#include "platform/ui/Forms.h"

#include <string>
#include <vector>

namespace qiva {

class TDlgCompareRename : public platform::TForm {
public:
    TDlgCompareRename();

    platform::TLabel LblFiles{this};
    platform::TCheckTable Files{this};
    platform::TButton OKBtn{this, platform::TButtonKind::bkOK};
    platform::TButton CancelBtn{this, platform::TButtonKind::bkCancel};

    // The files stay as they are while the dialog is open; selected: the file to start on.
    void Prepare(const std::string& entry, const std::vector<TFolderFile>& files, int selected);
    // -1 when none is.
    int SelectedFile() const;

private:
    const std::vector<TFolderFile>* files_ = nullptr;
};

extern TDlgCompareRename* DlgCompareRename;

} // namespace qiva
