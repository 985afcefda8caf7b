// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's form: its menus, bars and list, and which command each entry point runs.
#include "app/QivaMain.h"

#include "dialogs/Glyphs.h"
#include "platform/ui/Application.h"

namespace qiva {

using platform::Application;
using platform::clBlack;
using platform::fdEffects;
using platform::fdFixedPitchOnly;
using platform::ofCreatePrompt;
using platform::ofHideReadOnly;
using platform::ofPathMustExist;
using platform::TAlign;
using platform::TAlignment;
using platform::TBevelCut;
using platform::TComponent;
using platform::TFormStyle;
using platform::TMenuItem;
using platform::TPosition;
using platform::TSpeedButton;

TMainWnd* MainWnd = nullptr;

TMainWnd::TMainWnd() : TForm(TFormStyle::fsMainWindow) {
    // Menus
    MainMenu.Add(MnuFile);
    MnuFile.Add(MnuFileNew);
    MnuFileNew.Add(MnuFileNewDos);
    MnuFileNew.Add(MnuFileNewLng);
    for (TMenuItem* item : {&MnuFileOpen, &MnuFileSave, &MnuFileSaveAs, &MnuFileSep1, &MnuFileExit})
        MnuFile.Add(*item);
    MainMenu.Add(MnuEdit);
    for (TMenuItem* item :
         {&MnuEditAdd, &MnuEditChange, &MnuEditDelete, &MnuEditSep1, &MnuEditGrpList})
        MnuEdit.Add(*item);
    MainMenu.Add(MnuSearch);
    for (TMenuItem* item : {&MnuSearchFindFnm, &MnuSearchFindGrp, &MnuSearchFindTxt, &MnuSearchSep1,
                            &MnuSearchFindAgain})
        MnuSearch.Add(*item);
    MainMenu.Add(MnuOptions);
    for (TMenuItem* item :
         {&MnuOptionsGrpOrder, &MnuOptionsSep1, &MnuOptionsToolbar, &MnuOptionsHeader,
          &MnuOptionsStatusBar, &MnuOptionsHints, &MnuOptionsSavePos, &MnuOptionsFont})
        MnuOptions.Add(*item);
    MainMenu.Add(MnuHelp);
    for (TMenuItem* item : {&MnuHelpIndex, &MnuHelpGeneral, &MnuHelpMainData, &MnuHelpGroupData,
                            &MnuHelpSep1, &MnuHelpAbout})
        MnuHelp.Add(*item);
    SetMenu(&MainMenu);

    PopGrpOrder.SetBreak(true);
    for (TMenuItem* item : {&PopAdd, &PopChange, &PopDelete, &PopGrpList, &PopGrpOrder, &PopFindFnm,
                            &PopFindGrp, &PopFindTxt, &PopFindAgain})
        PopMnuListBox.Add(*item);
    PopMnuHeader.Add(PopHdrGrpOrder);
    PopMnuHeader.Add(PopHdrFnmOrder);

    // The window
    SetCaption("Scrivello");
    SetFont(TFont("System", -14));
    SetBounds(228, 97, 668, 445);
    SetPosition(TPosition::poDefault);
    SetShowHint(true);
    SetIcon(GlyphXpm(TGlyph::AppIcon));

    Toolbar.SetAlign(TAlign::alTop);
    Toolbar.SetHeight(24);
    struct Button {
        TSpeedButton& button;
        int left;
        TGlyph glyph;
        const char* hint;
        int group;
    };
    const Button buttons[] = {
        {BtnFileExit, 5, TGlyph::FileExit, "Exit", 0},
        {BtnFileSave, 25, TGlyph::FileSave, "Save", 0},
        {BtnEditAdd, 50, TGlyph::EditAdd, "Add", 0},
        {BtnEditChange, 70, TGlyph::EditChange, "Change", 0},
        {BtnEditDelete, 90, TGlyph::EditDelete, "Delete", 0},
        {BtnOptionsGrpOrder, 115, TGlyph::OptionsGrpOrder, "Toggle group order display", 1},
        {BtnEditGrpList, 135, TGlyph::EditGrpList, "Edit group list", 0},
        {BtnSearchFindFnm, 160, TGlyph::SearchFindFnm, "Find name", 0},
        {BtnSearchFindTxt, 180, TGlyph::SearchFindTxt, "Find text", 0},
        {BtnSearchFindGrp, 200, TGlyph::SearchFindGrp, "Find group", 0},
        {BtnSearchFindAgain, 220, TGlyph::SearchFindAgain, "Find again", 0},
        {BtnOptionsHints, 245, TGlyph::OptionsHints, "Hints", 2},
        {BtnOptionsFont, 265, TGlyph::OptionsFont, "Font", 0},
        {BtnHelpInfo, 290, TGlyph::HelpInfo, "Help", 0},
    };
    for (const Button& b : buttons) {
        b.button.SetBounds(b.left, 2, 20, 20);
        b.button.SetGlyph(GlyphXpm(b.glyph));
        b.button.SetHint(b.hint);
        b.button.SetGroupIndex(b.group);
    }

    StatusBar.SetAlign(TAlign::alBottom);
    StatusBar.SetHeight(21);
    StatusBar.SetBevel(TBevelCut::bvRaised, TBevelCut::bvLowered);
    StatusTxt.SetAlign(TAlign::alClient);

    PnlListBox.SetAlign(TAlign::alClient);
    PnlListBox.SetFont(TFont("Fixedsys", -15, clBlack));
    Header.SetAlign(TAlign::alTop);
    Header.SetHeight(20);
    Header.SetCaptionAlignment(TAlignment::taLeftJustify);
    Header.SetBevel(TBevelCut::bvNone, TBevelCut::bvNone, 1, 2, true);
    Header.SetFont(TFont("Fixedsys", -15, clBlack));
    Header.SetPopupMenu(&PopMnuHeader);
    ListBox.SetAlign(TAlign::alClient);
    ListBox.SetFont(TFont("Courier", -15, clBlack));
    ListBox.SetItemHeight(13);
    ListBox.SetPopupMenu(&PopMnuListBox);

    DlgFont.Font = TFont("Fixedsys", -18, clBlack);
    DlgFont.Options = fdFixedPitchOnly | fdEffects;
    DlgFileOpen.Title = "Open";
    DlgFileOpen.Options = ofHideReadOnly | ofPathMustExist | ofCreatePrompt;
    DlgFileSave.Options = ofHideReadOnly | ofPathMustExist;

    // One handler per command, reached from the menu, the tool bar and the popups alike.
    auto bind = [this](std::initializer_list<TMenuItem*> items,
                       void (TMainWnd::*handler)(TComponent*)) {
        for (TMenuItem* item : items)
            item->OnClick = [this, handler](TComponent* s) { (this->*handler)(s); };
    };
    auto bindButton = [this](TSpeedButton& button, void (TMainWnd::*handler)(TComponent*)) {
        button.OnClick = [this, handler](TComponent* s) { (this->*handler)(s); };
    };
    bind({&MnuFileNewDos}, &TMainWnd::MnuFileNewDosClick);
    bind({&MnuFileNewLng}, &TMainWnd::MnuFileNewLngClick);
    bind({&MnuFileOpen}, &TMainWnd::MnuFileOpenClick);
    bind({&MnuFileSave}, &TMainWnd::MnuFileSaveClick);
    bind({&MnuFileSaveAs}, &TMainWnd::MnuFileSaveAsClick);
    bind({&MnuFileExit}, &TMainWnd::MnuFileExitClick);
    bind({&MnuEdit}, &TMainWnd::MnuEditClick);
    bind({&MnuEditAdd, &PopAdd}, &TMainWnd::MnuEditAddClick);
    bind({&MnuEditChange, &PopChange}, &TMainWnd::MnuEditChangeClick);
    bind({&MnuEditDelete, &PopDelete}, &TMainWnd::MnuEditDeleteClick);
    bind({&MnuEditGrpList, &PopGrpList}, &TMainWnd::MnuEditGrpListClick);
    bind({&MnuSearch}, &TMainWnd::MnuSearchClick);
    bind({&MnuSearchFindFnm, &PopFindFnm}, &TMainWnd::MnuSearchFindFnmClick);
    bind({&MnuSearchFindGrp, &PopFindGrp}, &TMainWnd::MnuSearchFindGrpClick);
    bind({&MnuSearchFindTxt, &PopFindTxt}, &TMainWnd::MnuSearchFindTxtClick);
    bind({&MnuSearchFindAgain, &PopFindAgain}, &TMainWnd::MnuSearchFindAgainClick);
    bind({&MnuOptionsGrpOrder, &PopGrpOrder}, &TMainWnd::MnuOptionsGrpOrderClick);
    bind({&MnuOptionsToolbar}, &TMainWnd::MnuOptionsToolbarClick);
    bind({&MnuOptionsHeader}, &TMainWnd::MnuOptionsHeaderClick);
    bind({&MnuOptionsStatusBar}, &TMainWnd::MnuOptionsStatusBarClick);
    bind({&MnuOptionsHints}, &TMainWnd::MnuOptionsHintsClick);
    bind({&MnuOptionsSavePos}, &TMainWnd::MnuOptionsSavePosClick);
    bind({&MnuOptionsFont}, &TMainWnd::MnuOptionsFontClick);
    bind({&MnuHelpIndex, &MnuHelpGeneral, &MnuHelpMainData, &MnuHelpGroupData},
         &TMainWnd::MnuHelpClick);
    bind({&MnuHelpAbout}, &TMainWnd::MnuHelpAboutClick);
    bind({&PopHdrGrpOrder}, &TMainWnd::PopHdrGrpOrderClick);
    bind({&PopHdrFnmOrder}, &TMainWnd::PopHdrFnmOrderClick);
    PopMnuListBox.OnPopup = [this](TComponent* s) { PopMnuListBoxPopup(s); };
    PopMnuHeader.OnPopup = [this](TComponent* s) { PopMnuHeaderPopup(s); };
    bindButton(BtnFileExit, &TMainWnd::MnuFileExitClick);
    bindButton(BtnFileSave, &TMainWnd::MnuFileSaveClick);
    bindButton(BtnEditAdd, &TMainWnd::MnuEditAddClick);
    bindButton(BtnEditChange, &TMainWnd::MnuEditChangeClick);
    bindButton(BtnEditDelete, &TMainWnd::MnuEditDeleteClick);
    bindButton(BtnOptionsGrpOrder, &TMainWnd::MnuOptionsGrpOrderClick);
    bindButton(BtnEditGrpList, &TMainWnd::MnuEditGrpListClick);
    bindButton(BtnSearchFindFnm, &TMainWnd::MnuSearchFindFnmClick);
    bindButton(BtnSearchFindTxt, &TMainWnd::MnuSearchFindTxtClick);
    bindButton(BtnSearchFindGrp, &TMainWnd::MnuSearchFindGrpClick);
    bindButton(BtnSearchFindAgain, &TMainWnd::MnuSearchFindAgainClick);
    bindButton(BtnOptionsHints, &TMainWnd::MnuOptionsHintsClick);
    bindButton(BtnOptionsFont, &TMainWnd::MnuOptionsFontClick);
    bindButton(BtnHelpInfo, &TMainWnd::MnuHelpClick);
    Header.OnDblClick = [this](TComponent* s) { MnuOptionsGrpOrderClick(s); };
    ListBox.OnClick = [this](TComponent* s) { ListBoxClick(s); };
    ListBox.OnDblClick = [this](TComponent* s) { MnuEditChangeClick(s); };
}

TMainWnd::~TMainWnd() {
    SetLayoutListener(nullptr);
    BindSettings(nullptr);
    if (Application.OnIdle && MainWnd == this)
        Application.OnIdle = nullptr;
}

} // namespace qiva
