// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaSetG.h"

#include "dialogs/DialogStyle.h"
#include "dialogs/Glyphs.h"

namespace qiva {

using platform::TComponent;
using platform::TFormStyle;

// Builds a small dialog for choosing one group from a drop-down list, where an empty selection
// means no group. The constructor fixes the layout and focus but adds no groups, so the caller has
// to fill TxtGrp before showing it.
TDlgSetGroup* DlgSetGroup = nullptr;

TDlgSetGroup::TDlgSetGroup() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgSetGroup"},
                    {&Bevel1, "Bevel1"},
                    {&LblGrp, "LblGrp"},
                    {&TxtGrp, "TxtGrp"},
                    {&BtnClearGrp, "BtnClearGrp"},
                    {&LblClearGroup1, "LblClearGroup1"},
                    {&LblClearGroup2, "LblClearGroup2"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"}});
    SetUpDialog(*this, "Set group", 300, 110);
    Bevel1.SetBounds(8, 8, 284, 54);
    LblGrp.SetBounds(18, 14, 200, 14);
    LblGrp.SetCaption("Group:");
    LblGrp.SetFocusControl(&TxtGrp);
    TxtGrp.SetBounds(18, 30, 97, 23);
    TxtGrp.SetFont(FieldFont());
    TxtGrp.SetSorted(true);
    TxtGrp.SetDropDownCount(20);
    BtnClearGrp.SetBounds(122, 30, 23, 23);
    BtnClearGrp.SetGlyph(GlyphXpm(TGlyph::ClearGrp));
    // Index -1 selects nothing; a csDropDownList box has no text to delete, so the button is the
    // plain way back to no group.
    BtnClearGrp.OnClick = [this](TComponent*) { TxtGrp.SetItemIndex(-1); };
    // Two labels 13 apart read as one two-line caption beside the button.
    LblClearGroup1.SetBounds(148, 28, 44, 14);
    LblClearGroup1.SetCaption("Clear");
    LblClearGroup2.SetBounds(148, 41, 44, 14);
    LblClearGroup2.SetCaption("Group");
    OKBtn.SetBounds(45, 72, 90, 30);
    CancelBtn.SetBounds(165, 72, 90, 30);
    SetTabOrder({&TxtGrp, &OKBtn, &CancelBtn});
    SetActiveControl(&TxtGrp);
}

} // namespace qiva
