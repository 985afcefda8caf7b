// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's form: its menus, bars and list, and which command each entry point runs.
#include "app/QivaMain.h"

#include "app/QivaMainDiskWatch.h"
#include "app/QivaMainExtras.h"
#include "app/QivaMainFilter.h"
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

// Builds the main window, ties its commands together and takes back its outside links when it
// goes. The constructor names the components, nests the menu items, places the controls, prepares
// the common dialogs and connects the events, and only then makes the helper objects that work on
// the window. ConnectCommands turns a table of menu item, button, popup item and handler into
// click events, so the ways to reach a command share one handler. MainWnd is the global by which
// the window is known, and the destructor compares it with itself before touching the idle
// handler.
TMainWnd* MainWnd = nullptr;

namespace {

// The PNGs of the installed icon, built into the program, one per size.
const char* const AppIconFolder = ":/app-icon";

} // namespace

// The window is built in the order the pieces need: names, menus, the controls' places and
// looks, the common dialogs, then each command tied to what reaches it.
TMainWnd::TMainWnd() : TForm(TFormStyle::fsMainWindow) {
    NameAllComponents();
    BuildMenus();
    LayOutControls();
    SetUpDialogs();
    ConnectCommands();
    // The extras and the filter get the window by reference, so they are made once its menus,
    // controls and handlers are in place.
    Extras = std::make_unique<TMainExtras>(*this);
    // The callback keeps the window's address and leads a change seen on disk to
    // FilesChangedOnDisk.
    OnDisk = std::make_unique<TCatalogOnDisk>([this] { FilesChangedOnDisk(); });
    Extras->SetUpManyRows(*this);
    Filter = std::make_unique<TMainFilter>(*this);
    NameForScreenReaders();
}

// Pairs the address of each component with the spelling of its member. The names are plain strings
// that the compiler does not compare with the members, so renaming a member means changing its
// string here by hand.
void TMainWnd::NameAllComponents() {
    NameComponents({{this, "MainWnd"},
                    {&MainMenu, "MainMenu"},
                    {&MnuFile, "MnuFile"},
                    {&MnuFileNew, "MnuFileNew"},
                    {&MnuFileNewDos, "MnuFileNewDos"},
                    {&MnuFileNewLng, "MnuFileNewLng"},
                    {&MnuFileOpen, "MnuFileOpen"},
                    {&MnuFileSave, "MnuFileSave"},
                    {&MnuFileSaveAs, "MnuFileSaveAs"},
                    {&MnuFileSep1, "MnuFileSep1"},
                    {&MnuFileExit, "MnuFileExit"},
                    {&MnuEdit, "MnuEdit"},
                    {&MnuEditUndo, "MnuEditUndo"},
                    {&MnuEditRedo, "MnuEditRedo"},
                    {&MnuEditSep0, "MnuEditSep0"},
                    {&MnuEditAdd, "MnuEditAdd"},
                    {&MnuEditChange, "MnuEditChange"},
                    {&MnuEditDelete, "MnuEditDelete"},
                    {&MnuEditSep1, "MnuEditSep1"},
                    {&MnuEditGrpList, "MnuEditGrpList"},
                    {&MnuSearch, "MnuSearch"},
                    {&MnuSearchFindFnm, "MnuSearchFindFnm"},
                    {&MnuSearchFindGrp, "MnuSearchFindGrp"},
                    {&MnuSearchFindTxt, "MnuSearchFindTxt"},
                    {&MnuSearchSep1, "MnuSearchSep1"},
                    {&MnuSearchFindAgain, "MnuSearchFindAgain"},
                    {&MnuOptions, "MnuOptions"},
                    {&MnuOptionsGrpOrder, "MnuOptionsGrpOrder"},
                    {&MnuOptionsSep1, "MnuOptionsSep1"},
                    {&MnuOptionsToolbar, "MnuOptionsToolbar"},
                    {&MnuOptionsHeader, "MnuOptionsHeader"},
                    {&MnuOptionsStatusBar, "MnuOptionsStatusBar"},
                    {&MnuOptionsHints, "MnuOptionsHints"},
                    {&MnuOptionsSavePos, "MnuOptionsSavePos"},
                    {&MnuOptionsFont, "MnuOptionsFont"},
                    {&MnuTools, "MnuTools"},
                    {&MnuToolsAddFolder, "MnuToolsAddFolder"},
                    {&MnuToolsSep1, "MnuToolsSep1"},
                    {&MnuToolsImportDesc, "MnuToolsImportDesc"},
                    {&MnuToolsExportDesc, "MnuToolsExportDesc"},
                    {&MnuToolsSep2, "MnuToolsSep2"},
                    {&MnuToolsExportCsv, "MnuToolsExportCsv"},
                    {&MnuToolsSep3, "MnuToolsSep3"},
                    {&MnuToolsSelectAll, "MnuToolsSelectAll"},
                    {&MnuToolsSetGroup, "MnuToolsSetGroup"},
                    {&MnuToolsCopy, "MnuToolsCopy"},
                    {&MnuToolsSep4, "MnuToolsSep4"},
                    {&MnuToolsFilter, "MnuToolsFilter"},
                    {&MnuToolsCompare, "MnuToolsCompare"},
                    {&MnuHelp, "MnuHelp"},
                    {&MnuHelpIndex, "MnuHelpIndex"},
                    {&MnuHelpGeneral, "MnuHelpGeneral"},
                    {&MnuHelpMainData, "MnuHelpMainData"},
                    {&MnuHelpGroupData, "MnuHelpGroupData"},
                    {&MnuHelpSep1, "MnuHelpSep1"},
                    {&MnuHelpAbout, "MnuHelpAbout"},
                    {&PopMnuListBox, "PopMnuListBox"},
                    {&PopAdd, "PopAdd"},
                    {&PopChange, "PopChange"},
                    {&PopDelete, "PopDelete"},
                    {&PopGrpList, "PopGrpList"},
                    {&PopGrpOrder, "PopGrpOrder"},
                    {&PopFindFnm, "PopFindFnm"},
                    {&PopFindGrp, "PopFindGrp"},
                    {&PopFindTxt, "PopFindTxt"},
                    {&PopFindAgain, "PopFindAgain"},
                    {&PopMnuHeader, "PopMnuHeader"},
                    {&PopHdrGrpOrder, "PopHdrGrpOrder"},
                    {&PopHdrFnmOrder, "PopHdrFnmOrder"},
                    {&Toolbar, "Toolbar"},
                    {&BtnFileExit, "BtnFileExit"},
                    {&BtnFileSave, "BtnFileSave"},
                    {&BtnEditAdd, "BtnEditAdd"},
                    {&BtnEditChange, "BtnEditChange"},
                    {&BtnEditDelete, "BtnEditDelete"},
                    {&BtnOptionsGrpOrder, "BtnOptionsGrpOrder"},
                    {&BtnEditGrpList, "BtnEditGrpList"},
                    {&BtnSearchFindFnm, "BtnSearchFindFnm"},
                    {&BtnSearchFindTxt, "BtnSearchFindTxt"},
                    {&BtnSearchFindGrp, "BtnSearchFindGrp"},
                    {&BtnSearchFindAgain, "BtnSearchFindAgain"},
                    {&BtnOptionsHints, "BtnOptionsHints"},
                    {&BtnOptionsFont, "BtnOptionsFont"},
                    {&BtnHelpInfo, "BtnHelpInfo"},
                    {&StatusBar, "StatusBar"},
                    {&StatusTxt, "StatusTxt"},
                    {&StatusProgress, "StatusProgress"},
                    {&PnlListBox, "PnlListBox"},
                    {&Header, "Header"},
                    {&ListBox, "ListBox"},
                    {&DlgFont, "DlgFont"},
                    {&DlgFileOpen, "DlgFileOpen"},
                    {&DlgFileSave, "DlgFileSave"}});
}

// Add is called in the order the items are to stand, so moving a pointer in one of the lists moves
// the item or separator on the screen. The items are passed by reference and stay members of the
// window.
void TMainWnd::BuildMenus() {
    MainMenu.Add(MnuFile);
    // New is put in by itself because it is a submenu: its two catalog kinds are added to it, not
    // to File.
    MnuFile.Add(MnuFileNew);
    MnuFileNew.Add(MnuFileNewDos);
    MnuFileNew.Add(MnuFileNewLng);
    for (TMenuItem* item : {&MnuFileOpen, &MnuFileSave, &MnuFileSaveAs, &MnuFileSep1, &MnuFileExit})
        MnuFile.Add(*item);
    MainMenu.Add(MnuEdit);
    for (TMenuItem* item : {&MnuEditUndo, &MnuEditRedo, &MnuEditSep0, &MnuEditAdd, &MnuEditChange,
                            &MnuEditDelete, &MnuEditSep1, &MnuEditGrpList})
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
    MainMenu.Add(MnuTools);
    // Four separators split the nine commands into groups of 1, 2, 1, 3 and 2; a command put in
    // the list joins the group it stands in.
    for (TMenuItem* item :
         {&MnuToolsAddFolder, &MnuToolsSep1, &MnuToolsImportDesc, &MnuToolsExportDesc,
          &MnuToolsSep2, &MnuToolsExportCsv, &MnuToolsSep3, &MnuToolsSelectAll, &MnuToolsSetGroup,
          &MnuToolsCopy, &MnuToolsSep4, &MnuToolsFilter, &MnuToolsCompare})
        MnuTools.Add(*item);
    MainMenu.Add(MnuHelp);
    for (TMenuItem* item : {&MnuHelpIndex, &MnuHelpGeneral, &MnuHelpMainData, &MnuHelpGroupData,
                            &MnuHelpSep1, &MnuHelpAbout})
        MnuHelp.Add(*item);
    // The bar is handed over complete, with its six menus in it; the two popups below belong to
    // controls and are attached in LayOutControls.
    SetMenu(&MainMenu);

    // PopGrpOrder carries the menu break, so the nine items split into four before it and five
    // from it on.
    PopGrpOrder.SetBreak(true);
    for (TMenuItem* item : {&PopAdd, &PopChange, &PopDelete, &PopGrpList, &PopGrpOrder, &PopFindFnm,
                            &PopFindGrp, &PopFindTxt, &PopFindAgain})
        PopMnuListBox.Add(*item);
    PopMnuHeader.Add(PopHdrGrpOrder);
    PopMnuHeader.Add(PopHdrFnmOrder);
}

void TMainWnd::LayOutControls() {
    SetCaption("Scrivello");
    SetFont(TFont("System", -14));
    SetBounds(228, 97, 668, 445);
    SetPosition(TPosition::poDefault);
    SetShowHint(true);
    SetIconFromFolder(AppIconFolder);

    Toolbar.SetAlign(TAlign::alTop);
    Toolbar.SetHeight(24);
    // A row of the table. Its button is a reference, so the loop over const rows still changes the
    // window's own buttons and copies none.
    struct Button {
        TSpeedButton& button;
        int left;
        TGlyph glyph;
        const char* hint;
        // Only the two buttons that switch a setting have a group, 1 and 2; the different numbers
        // keep them from sharing one.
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
    // At 20 wide, buttons whose lefts differ by 20 touch, and a step of 25 leaves a gap of 5
    // between groups: Save ends at 25 + 20 = 45 and Add starts at 50.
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
    StatusProgress.SetWidth(180);
    StatusProgress.SetAlign(TAlign::alRight);
    SetProgressBar(&StatusProgress);

    // The panel fills what the tool bar and the status bar leave. Inside it the header takes 20 at
    // the top and the list takes the remainder.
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
}

// The default extension and the filter's index are not set here: they reach the window through
// FileDialogDefaults.
void TMainWnd::SetUpDialogs() {
    DlgFont.Font = TFont("Fixedsys", -18, clBlack);
    // fdFixedPitchOnly limits the choice to fonts whose characters are all equally wide, so text
    // set out by character count keeps its columns.
    DlgFont.Options = fdFixedPitchOnly | fdEffects;
    DlgFileOpen.Title = "Open";
    // ofCreatePrompt lets the user name a file that does not exist yet, after a question.
    // LoadCatalog can take such a name: it is kept, and the next save creates the file. The folder
    // itself must exist.
    DlgFileOpen.Options = ofHideReadOnly | ofPathMustExist | ofCreatePrompt;
    DlgFileSave.Options = ofHideReadOnly | ofPathMustExist;
}

void TMainWnd::ConnectCommands() {
    // One handler per command, reached from the menu, the tool bar and the popups alike.
    using Handler = void (TMainWnd::*)(TComponent*);
    // A null pointer means that the command has no such control. The order of the columns matters,
    // since the two TMenuItem pointers could be swapped without an error from the compiler.
    struct Command {
        TMenuItem* menuItem;
        TSpeedButton* button;
        TMenuItem* popupItem;
        Handler handler;
    };
    // Besides the commands, the Edit, Search and Tools menus have rows for their own clicks; File,
    // Options and Help have none. Four help items share MnuHelpClick, which is passed the sender
    // and can tell them apart by it. The last two rows belong to the header's popup and have no
    // twin in the menu bar.
    const Command commands[] = {
        {&MnuFileNewDos, nullptr, nullptr, &TMainWnd::MnuFileNewDosClick},
        {&MnuFileNewLng, nullptr, nullptr, &TMainWnd::MnuFileNewLngClick},
        {&MnuFileOpen, nullptr, nullptr, &TMainWnd::MnuFileOpenClick},
        {&MnuFileSave, &BtnFileSave, nullptr, &TMainWnd::MnuFileSaveClick},
        {&MnuFileSaveAs, nullptr, nullptr, &TMainWnd::MnuFileSaveAsClick},
        {&MnuFileExit, &BtnFileExit, nullptr, &TMainWnd::MnuFileExitClick},
        {&MnuEdit, nullptr, nullptr, &TMainWnd::MnuEditClick},
        {&MnuEditAdd, &BtnEditAdd, &PopAdd, &TMainWnd::MnuEditAddClick},
        {&MnuEditChange, &BtnEditChange, &PopChange, &TMainWnd::MnuEditChangeClick},
        {&MnuEditDelete, &BtnEditDelete, &PopDelete, &TMainWnd::MnuEditDeleteClick},
        {&MnuEditGrpList, &BtnEditGrpList, &PopGrpList, &TMainWnd::MnuEditGrpListClick},
        {&MnuSearch, nullptr, nullptr, &TMainWnd::MnuSearchClick},
        {&MnuSearchFindFnm, &BtnSearchFindFnm, &PopFindFnm, &TMainWnd::MnuSearchFindFnmClick},
        {&MnuSearchFindGrp, &BtnSearchFindGrp, &PopFindGrp, &TMainWnd::MnuSearchFindGrpClick},
        {&MnuSearchFindTxt, &BtnSearchFindTxt, &PopFindTxt, &TMainWnd::MnuSearchFindTxtClick},
        {&MnuSearchFindAgain, &BtnSearchFindAgain, &PopFindAgain,
         &TMainWnd::MnuSearchFindAgainClick},
        {&MnuOptionsGrpOrder, &BtnOptionsGrpOrder, &PopGrpOrder,
         &TMainWnd::MnuOptionsGrpOrderClick},
        {&MnuOptionsToolbar, nullptr, nullptr, &TMainWnd::MnuOptionsToolbarClick},
        {&MnuOptionsHeader, nullptr, nullptr, &TMainWnd::MnuOptionsHeaderClick},
        {&MnuOptionsStatusBar, nullptr, nullptr, &TMainWnd::MnuOptionsStatusBarClick},
        {&MnuOptionsHints, &BtnOptionsHints, nullptr, &TMainWnd::MnuOptionsHintsClick},
        {&MnuOptionsSavePos, nullptr, nullptr, &TMainWnd::MnuOptionsSavePosClick},
        {&MnuOptionsFont, &BtnOptionsFont, nullptr, &TMainWnd::MnuOptionsFontClick},
        {&MnuTools, nullptr, nullptr, &TMainWnd::MnuToolsClick},
        {&MnuToolsAddFolder, nullptr, nullptr, &TMainWnd::MnuToolsAddFolderClick},
        {&MnuToolsImportDesc, nullptr, nullptr, &TMainWnd::MnuToolsImportDescClick},
        {&MnuToolsExportDesc, nullptr, nullptr, &TMainWnd::MnuToolsExportDescClick},
        {&MnuToolsExportCsv, nullptr, nullptr, &TMainWnd::MnuToolsExportCsvClick},
        {&MnuEditUndo, nullptr, nullptr, &TMainWnd::MnuEditUndoClick},
        {&MnuEditRedo, nullptr, nullptr, &TMainWnd::MnuEditRedoClick},
        {&MnuToolsSelectAll, nullptr, nullptr, &TMainWnd::MnuToolsSelectAllClick},
        {&MnuToolsSetGroup, nullptr, nullptr, &TMainWnd::MnuToolsSetGroupClick},
        {&MnuToolsCopy, nullptr, nullptr, &TMainWnd::MnuToolsCopyClick},
        {&MnuToolsFilter, nullptr, nullptr, &TMainWnd::MnuToolsFilterClick},
        {&MnuToolsCompare, nullptr, nullptr, &TMainWnd::MnuToolsCompareClick},
        {&MnuHelpIndex, &BtnHelpInfo, nullptr, &TMainWnd::MnuHelpClick},
        {&MnuHelpGeneral, nullptr, nullptr, &TMainWnd::MnuHelpClick},
        {&MnuHelpMainData, nullptr, nullptr, &TMainWnd::MnuHelpClick},
        {&MnuHelpGroupData, nullptr, nullptr, &TMainWnd::MnuHelpClick},
        {&MnuHelpAbout, nullptr, nullptr, &TMainWnd::MnuHelpAboutClick},
        {nullptr, nullptr, &PopHdrGrpOrder, &TMainWnd::PopHdrGrpOrderClick},
        {nullptr, nullptr, &PopHdrFnmOrder, &TMainWnd::PopHdrFnmOrderClick},
    };
    for (const Command& c : commands) {
        // Copies the member pointer into the lambda: the table is local and gone when this method
        // returns, so a reference to the row would dangle at the first click. The sender is passed
        // on unchanged.
        const auto run = [this, handler = c.handler](TComponent* s) { (this->*handler)(s); };
        for (TMenuItem* item : {c.menuItem, c.popupItem})
            if (item)
                item->OnClick = run;
        if (c.button)
            c.button->OnClick = run;
    }
    PopMnuListBox.OnPopup = [this](TComponent* s) { PopMnuListBoxPopup(s); };
    PopMnuHeader.OnPopup = [this](TComponent* s) { PopMnuHeaderPopup(s); };
    // A double click on the header runs the same command as Group order in the menu, and one on
    // the list the same as Change.
    Header.OnDblClick = [this](TComponent* s) { MnuOptionsGrpOrderClick(s); };
    ListBox.OnClick = [this](TComponent* s) { ListBoxClick(s); };
    ListBox.OnDblClick = [this](TComponent* s) { MnuEditChangeClick(s); };
}

// Takes back what outside code holds of this window while its members still exist, as they go only
// after this body. The helpers held by unique_ptr are destroyed then too, which is why their full
// types have to be known here: the header just declares them.
TMainWnd::~TMainWnd() {
    // The window is itself a TLayoutListener; a listener left registered could have HeaderCaption
    // or FileDialogDefaults called on an object that is gone.
    SetLayoutListener(nullptr);
    // Settings lives inside the window, so a binding to it must not outlast the window.
    BindSettings(nullptr);
    // A window that is not the global one leaves the idle handler alone, as it may belong to the
    // one that is. The test needs MainWnd still set, so ForgetAllForms has to come after the
    // destruction.
    if (Application.OnIdle && MainWnd == this)
        Application.OnIdle = nullptr;
}

} // namespace qiva
