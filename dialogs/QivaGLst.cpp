// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaGLst.h"

#include "core/HelpContexts.h"
#include "dialogs/DialogStyle.h"
#include "dialogs/Glyphs.h"
#include "dialogs/QivaGadd.h"
#include "dialogs/QivaGchg.h"
#include "dialogs/QivaGdel.h"
#include "platform/ui/Application.h"
#include "text/QivaStr.h"

#include <algorithm>
#include <cstdlib>

namespace qiva {

using platform::Application;
using platform::clBlack;
using platform::fdApplyButton;
using platform::fdEffects;
using platform::fdFixedPitchOnly;
using platform::HELP_CONTEXT;
using platform::mrOk;
using platform::TComponent;
using platform::TFont;
using platform::TForm;
using platform::TFormStyle;
using platform::TMenuItem;
using platform::TSpeedButton;

// Edits the group names in GrpList through three small modal dialogs, reached from the Edit menu,
// the popup menu, the toolbar and, for a change, a double click. Each edit handler fills the
// shared dialog, shows it, and touches the list only after OK, then raises Changed, which is not
// cleared here. Those dialogs are global pointers and must be set before a handler runs. Fonts
// take their own path: the constructor, FormCreate and the font dialog all go through SetListFont,
// which keeps the row height in step.
TDlgGrpLst* DlgGrpLst = nullptr;
// While this is null, FormCreate leaves the list in the Courier font set by the constructor.
const TFont* GrpListFontSource = nullptr;

TDlgGrpLst::TDlgGrpLst() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgGrpLst"},         {&MainMenu, "MainMenu"},
                    {&MnuEdit, "MnuEdit"},       {&MnuEditAdd, "MnuEditAdd"},
                    {&MnuEditChg, "MnuEditChg"}, {&MnuEditDel, "MnuEditDel"},
                    {&Options1, "Options1"},     {&MnuOptionsFont, "MnuOptionsFont"},
                    {&PopupMenu, "PopupMenu"},   {&PopAdd, "PopAdd"},
                    {&PopChange, "PopChange"},   {&PopDelete, "PopDelete"},
                    {&Toolbar, "Toolbar"},       {&BtnAdd, "BtnAdd"},
                    {&BtnChange, "BtnChange"},   {&BtnDelete, "BtnDelete"},
                    {&BtnFont, "BtnFont"},       {&Bevel1, "Bevel1"},
                    {&GrpList, "GrpList"},       {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"},   {&BitBtn1, "BitBtn1"},
                    {&DlgGrpFont, "DlgGrpFont"}});
    MainMenu.Add(MnuEdit);
    MnuEdit.Add(MnuEditAdd);
    MnuEdit.Add(MnuEditChg);
    MnuEdit.Add(MnuEditDel);
    MainMenu.Add(Options1);
    Options1.Add(MnuOptionsFont);
    SetMenu(&MainMenu);
    SetUpDialog(*this, "Group list", 236, 296);
    SetHelpContext(hcGroupData);

    PopupMenu.Add(PopAdd);
    PopupMenu.Add(PopChange);
    PopupMenu.Add(PopDelete);

    Toolbar.SetBounds(0, 0, 236, 24);
    struct Button {
        TSpeedButton& button;
        int left;
        TGlyph glyph;
        const char* hint;
    };
    // Each button is 20 wide, so lefts 5, 25 and 45 join the three edit buttons, while 70 leaves a
    // gap of 5 before Font.
    for (const Button& b : {Button{BtnAdd, 5, TGlyph::GrpAdd, "Add"},
                            Button{BtnChange, 25, TGlyph::GrpChange, "Change"},
                            Button{BtnDelete, 45, TGlyph::GrpDelete, "Delete"},
                            Button{BtnFont, 70, TGlyph::GrpFont, "Font"}}) {
        b.button.SetBounds(b.left, 2, 20, 20);
        b.button.SetGlyph(GlyphXpm(b.glyph));
        b.button.SetHint(b.hint);
    }
    Bevel1.SetBounds(8, 33, 113, 254);
    GrpList.SetBounds(15, 39, 98, 243);
    // Set through SetListFont rather than on the list itself, so the rows get their height too: 15
    // + 2 = 17.
    SetListFont(TFont("Courier", -15, clBlack));
    GrpList.SetPopupMenu(&PopupMenu);
    GrpList.SetAccessibleName("Group list");
    OKBtn.SetBounds(132, 39, 90, 30);
    CancelBtn.SetBounds(132, 74, 90, 30);
    BitBtn1.SetBounds(132, 109, 90, 30);
    SetTabOrder({&GrpList, &OKBtn, &CancelBtn, &BitBtn1});
    SetActiveControl(&OKBtn);

    DlgGrpFont.Options = fdFixedPitchOnly | fdEffects | fdApplyButton;

    MnuEdit.OnClick = [this](TComponent* s) { MnuEditClick(s); };
    for (TMenuItem* item : {&MnuEditAdd, &PopAdd})
        item->OnClick = [this](TComponent* s) { MnuEditAddClick(s); };
    for (TMenuItem* item : {&MnuEditChg, &PopChange})
        item->OnClick = [this](TComponent* s) { MnuEditChgClick(s); };
    for (TMenuItem* item : {&MnuEditDel, &PopDelete})
        item->OnClick = [this](TComponent* s) { MnuEditDelClick(s); };
    MnuOptionsFont.OnClick = [this](TComponent* s) { MnuOptionsFontClick(s); };
    PopupMenu.OnPopup = [this](TComponent* s) { PopupMenuPopup(s); };
    BtnAdd.OnClick = [this](TComponent* s) { MnuEditAddClick(s); };
    BtnChange.OnClick = [this](TComponent* s) { MnuEditChgClick(s); };
    BtnDelete.OnClick = [this](TComponent* s) { MnuEditDelClick(s); };
    BtnFont.OnClick = [this](TComponent* s) { MnuOptionsFontClick(s); };
    // A double click has no enabled state to hold it back, so the handler itself checks that a row
    // is selected.
    GrpList.OnDblClick = [this](TComponent* s) { MnuEditChgClick(s); };
    BitBtn1.OnClick = [](TComponent*) { Application.HelpCommand(HELP_CONTEXT, hcGroupData); };
    DlgGrpFont.OnApply = [this](TComponent* s) { DlgGrpFontApply(s); };
}

void TDlgGrpLst::FormCreate() {
    if (GrpListFontSource)
        SetListFont(*GrpListFontSource);
}

void TDlgGrpLst::MnuEditClick(TComponent*) {
    const bool selected = GrpList.ItemIndex() >= 0;
    MnuEditChg.SetEnabled(selected);
    MnuEditDel.SetEnabled(selected);
}

// The popup has its own items, apart from those of the Edit menu, so their state is worked out
// again each time it opens.
void TDlgGrpLst::PopupMenuPopup(TComponent*) {
    const bool selected = GrpList.ItemIndex() >= 0;
    PopChange.SetEnabled(selected);
    PopDelete.SetEnabled(selected);
}

// Covers just the two buttons that act on a selected row; Add and Font work without one.
void TDlgGrpLst::UpdateButtons() {
    const bool selected = GrpList.ItemIndex() >= 0;
    BtnChange.SetEnabled(selected);
    BtnDelete.SetEnabled(selected);
}

void TDlgGrpLst::MnuEditAddClick(TComponent*) {
    // The dialog object is reused, so the name typed last time has to be cleared.
    DlgGrpAdd->TxtGroup.SetText("");
    DlgGrpAdd->SetActiveControl(&DlgGrpAdd->TxtGroup);
    if (DlgGrpAdd->ShowModal() != mrOk)
        return;
    const std::string name = DlgGrpAdd->TxtGroup.Text();
    // Trimming serves only to refuse a blank name; the list gets the text as typed, with its
    // trailing blanks.
    if (StrTrimTrail(name).empty())
        return;
    const int index = GrpList.Add(name);
    // A negative index means no row was placed, so the selection and Changed stay as they were.
    if (index >= 0) {
        GrpList.SetItemIndex(index);
        Changed = true;
    }
}

void TDlgGrpLst::MnuEditChgClick(TComponent*) {
    const int selected = GrpList.ItemIndex();
    if (selected < 0)
        return;
    DlgGrpChg->TxtGroup.SetText(StrTrimTrail(GrpList.Items(selected)));
    DlgGrpChg->SetActiveControl(&DlgGrpChg->TxtGroup);
    if (DlgGrpChg->ShowModal() != mrOk)
        return;
    const std::string name = DlgGrpChg->TxtGroup.Text();
    if (StrTrimTrail(name).empty())
        return;
    // The old row goes first, while its index still holds; a row added before it could shift it.
    GrpList.Delete(selected);
    const int index = GrpList.Add(name);
    if (index >= 0)
        GrpList.SetItemIndex(index);
    // Set whatever Add returned, because the old row is already gone. Confirming an unaltered name
    // counts as a change too.
    Changed = true;
}

void TDlgGrpLst::MnuEditDelClick(TComponent*) {
    const int selected = GrpList.ItemIndex();
    if (selected < 0)
        return;
    DlgGrpDel->TxtGroup.SetCaption(StrTrimTrail(GrpList.Items(selected)));
    DlgGrpDel->SetActiveControl(&DlgGrpDel->OKBtn);
    if (DlgGrpDel->ShowModal() == mrOk) {
        GrpList.Delete(selected);
        // With the selection cleared, a second Delete or a Change returns early until the user
        // picks another row.
        GrpList.SetItemIndex(-1);
        Changed = true;
    }
}

void TDlgGrpLst::MnuOptionsFontClick(TComponent*) {
    // The dialog starts from the font in use. Cancelling does not undo a font already put on the
    // list by the Apply button, since that went straight to SetListFont.
    DlgGrpFont.Font = GrpList.Font();
    if (DlgGrpFont.Execute())
        SetListFont(DlgGrpFont.Font);
}

void TDlgGrpLst::DlgGrpFontApply(TComponent*) {
    SetListFont(DlgGrpFont.Font);
}

// Height may be negative, as in the constructor's -15, hence the absolute value. A height of -15
// gives rows of 17, while -10 would give 12 and is raised to 13.
void TDlgGrpLst::SetListFont(const TFont& font) {
    GrpList.SetFont(font);
    // Rows grow with a larger font, so no name is cut off; 13 is the design's height.
    GrpList.SetItemHeight(std::max(13, std::abs(font.Height) + 2));
}

} // namespace qiva
