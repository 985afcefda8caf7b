// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaDNew.h"

#include "core/HelpContexts.h"
#include "dialogs/DialogStyle.h"

namespace qiva {

using platform::TFormStyle;

// Asks for one of two encodings in a drop-down list. Prepare fits the wording to the folder before
// the dialog is shown, and Code reads the answer off the list's selected item afterwards; the list
// itself holds the only copy of the choice.
TDlgNewDesc* DlgNewDesc = nullptr;

TDlgNewDesc::TDlgNewDesc() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgNewDesc"},
                    {&LblFolder, "LblFolder"},
                    {&LblCode, "LblCode"},
                    {&TxtCode, "TxtCode"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"}});
    SetUpDialog(*this, "descript.ion encoding", 460, 130);
    SetHelpContext(hcToolsMenu);
    LblFolder.SetBounds(10, 10, 440, 16);
    LblCode.SetBounds(10, 42, 440, 16);
    LblCode.SetFocusControl(&TxtCode);
    TxtCode.SetBounds(10, 60, 440, 23);
    // The order must match ciUtf8Bom and ciWin1252, since Prepare and Code go by index.
    TxtCode.SetItems(
        {"UTF-8 with byte order mark (file managers of today)", "Windows-1252 (DOS-era tools)"});
    TxtCode.SetItemIndex(ciUtf8Bom);
    OKBtn.SetBounds(130, 92, 90, 30);
    CancelBtn.SetBounds(240, 92, 90, 30);
    SetTabOrder({&TxtCode, &OKBtn, &CancelBtn});
    SetActiveControl(&TxtCode);
}

void TDlgNewDesc::Prepare(const std::string& folder, bool exists) {
    LblFolder.SetPathCaption(folder);
    LblCode.SetCaption(
        exists ? "Its descript.ion holds only ASCII, which tells no encoding. Write it in:"
               : "This folder has no descript.ion yet. Write it in:");
    // Falls back to UTF-8 only when nothing is selected, so an earlier choice stays.
    if (TxtCode.ItemIndex() < 0)
        TxtCode.SetItemIndex(ciUtf8Bom);
    SetActiveControl(&TxtCode);
}

TDescriptCode TDlgNewDesc::Code() const {
    // Anything but ciWin1252, even no selection, counts as UTF-8 with a byte order mark.
    return TxtCode.ItemIndex() == ciWin1252 ? TDescriptCode::dcWin1252 : TDescriptCode::dcUtf8Bom;
}

} // namespace qiva
