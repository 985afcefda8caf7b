// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaCmpR.h"

#include "core/HelpContexts.h"
#include "dialogs/DialogStyle.h"

namespace qiva {

using platform::TCheckColumn;
using platform::TComponent;
using platform::TFormStyle;
using platform::TRowMark;

// Lets the user pick one file from a list that belongs to the caller. Prepare must come first: it
// points files_ at the list and sets the row count, and OnCell draws its texts from there. After
// the dialog closes, SelectedFile gives the choice as an index into that same list.
TDlgCompareRename* DlgCompareRename = nullptr;

TDlgCompareRename::TDlgCompareRename() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgCompareRename"},
                    {&LblFiles, "LblFiles"},
                    {&Files, "Files"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"}});
    SetUpDialog(*this, "Rename entry to file", 560, 360);
    SetHelpContext(hcCompare);
    LblFiles.SetBounds(8, 8, 544, 16);
    LblFiles.SetFocusControl(&Files);
    Files.SetBounds(8, 26, 544, 286);
    Files.SetCheckBoxes(false);
    Files.SetColumns({TCheckColumn{"File", 320, true},
                      {"Size", 90, false, platform::TAlignment::taRightJustify},
                      {"Date", 130}});
    Files.OnCell = [this](int row, int column) {
        const TFolderFile& f = (*files_)[std::size_t(row)];
        return column == 0   ? f.Name
               : column == 1 ? std::to_string(f.Size)
                             : FileDateText(f.Modified);
    };
    Files.OnMark = [](int) { return TRowMark::rmNormal; };
    // A double click with no file selected leaves the dialog open.
    Files.OnDblClick = [this](TComponent*) {
        if (SelectedFile() >= 0)
            SetModalResult(platform::mrOk);
    };
    OKBtn.SetBounds(362, 322, 90, 30);
    CancelBtn.SetBounds(462, 322, 90, 30);
    SetTabOrder({&Files, &OKBtn, &CancelBtn});
    SetActiveControl(&Files);
}

void TDlgCompareRename::Prepare(const std::string& entry, const std::vector<TFolderFile>& files,
                                int selected) {
    // Kept by address, not copied: the vector must outlive later use of the table and of
    // SelectedFile.
    files_ = &files;
    LblFiles.SetCaption("Give " + entry + " the name of the file:");
    Files.SetRowCount(int(files.size()));
    // With a negative index no row is picked here.
    if (selected >= 0)
        Files.SetItemIndex(selected);
    SetActiveControl(&Files);
}

int TDlgCompareRename::SelectedFile() const {
    const int i = Files.ItemIndex();
    // Before the first Prepare files_ is null, and the answer is -1.
    return files_ && i >= 0 && i < int(files_->size()) ? i : -1;
}

} // namespace qiva
