// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaEAdd.h"

#include "dialogs/DialogStyle.h"
#include "dialogs/Glyphs.h"

namespace qiva {

using platform::TComponent;
using platform::TEditCharCase;
using platform::TForm;
using platform::TFormStyle;

// Lays out the entry form: name, group and description fields, a button that clears the group, OK
// and Cancel. TEntryForm builds all of it from a caption and a set of places, so a derived dialog
// such as TDlgAdd supplies only those and its own component name. The places move and size
// controls in the name and group row; the other positions are fixed.
TDlgAdd* DlgAdd = nullptr;

TEntryForm::TEntryForm(const std::string& caption, const TEntryFormPlaces& places)
    : TForm(TFormStyle::fsDialog) {
    // The form itself is left out, as its name differs by dialog; the derived constructor adds it.
    NameComponents({{&Bevel1, "Bevel1"},
                    {&LblFnm, "LblFnm"},
                    {&TxtFnm, "TxtFnm"},
                    {&LblGrp, "LblGrp"},
                    {&TxtGrp, "TxtGrp"},
                    {&BtnClearGrp, "BtnClearGrp"},
                    {&LblClearGroup1, "LblClearGroup1"},
                    {&LblClearGroup2, "LblClearGroup2"},
                    {&LblDsc, "LblDsc"},
                    {&TxtDsc, "TxtDsc"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"}});
    SetUpDialog(*this, caption, 644, 163);
    Bevel1.SetBounds(4, 4, 635, 100);
    LblFnm.SetBounds(15, 10, 97, 14);
    LblFnm.SetCaption("Name:");
    LblFnm.SetFocusControl(&TxtFnm);
    TxtFnm.SetBounds(15, 25, places.FnmWidth, 23);
    // Set on the field itself, over the dialog font that SetUpDialog gave the form.
    TxtFnm.SetFont(FieldFont());
    TxtFnm.SetCharCase(TEditCharCase::ecUpperCase);
    TxtFnm.SetMaxLength(40);
    LblGrp.SetBounds(places.LblGrpLeft, 10, places.LblGrpWidth, 14);
    LblGrp.SetCaption("Group:");
    LblGrp.SetFocusControl(&TxtGrp);
    TxtGrp.SetBounds(places.GrpLeft, 25, 97, 23);
    TxtGrp.SetFont(FieldFont());
    TxtGrp.SetSorted(true);
    TxtGrp.SetDropDownCount(20);
    BtnClearGrp.SetBounds(places.ClearLeft, 25, 23, 23);
    BtnClearGrp.SetGlyph(GlyphXpm(TGlyph::ClearGrp));
    // A picture only: the words beside it are labels of their own.
    BtnClearGrp.SetAccessibleName("Clear group");
    BtnClearGrp.OnClick = [this](TComponent* s) { BtnClearGrpClick(s); };
    // The button is 23 wide, so an offset of 26 leaves 3 pixels before the words.
    LblClearGroup1.SetBounds(places.ClearLeft + 26, 23, 44, 14);
    LblClearGroup1.SetCaption("Clear");
    LblClearGroup2.SetBounds(places.ClearLeft + 26, 36, 44, 14);
    LblClearGroup2.SetCaption("Group");
    LblDsc.SetBounds(15, 55, 97, 14);
    LblDsc.SetCaption("Description:");
    LblDsc.SetFocusControl(&TxtDsc);
    TxtDsc.SetBounds(15, 70, 615, 23);
    TxtDsc.SetFont(FieldFont());
    TxtDsc.SetMaxLength(200);
    OKBtn.SetBounds(210, 120, 90, 30);
    CancelBtn.SetBounds(345, 120, 90, 30);
}

void TEntryForm::BtnClearGrpClick(TComponent*) {
    // Index -1 stands for no item selected.
    TxtGrp.SetItemIndex(-1);
}

// The base constructor has run before this body, so the shared controls are already named and
// placed.
TDlgAdd::TDlgAdd() : TEntryForm("Add", {440, 463, 97, 463, 562}) {
    NameComponents({{this, "DlgAdd"}});
}

} // namespace qiva
