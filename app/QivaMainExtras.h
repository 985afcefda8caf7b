// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window's extensions keep: their dialogs and the list's drop target. The
// design's state stays as it is; nothing here acts until a command of the Tools menu or a
// drop runs.
#pragma once

#include "app/QivaMain.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/FileDrop.h"
#include "platform/ui/FolderDialog.h"

namespace qiva {

class TMainExtras {
public:
    explicit TMainExtras(TMainWnd& main);

    platform::TFolderDialog DlgFolder;
    platform::TOpenDialog DlgDescOpen;
    platform::TSaveDialog DlgCsvSave;
    platform::TFileDrop ListDrop;
    // "12 of 10,000,000 selected", shown while more than one row is (QivaMainHistory.cpp).
    platform::TLabel StatusSel;
    void SetUpManyRows(TMainWnd& main);
};

} // namespace qiva
