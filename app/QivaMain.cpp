// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QivaMain.h"

#include "core/FileNameOrder.h"
#include "core/RowSearch.h"
#include "dialogs/Glyphs.h"
#include "dialogs/QivaAbou.h"
#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEchg.h"
#include "dialogs/QivaEdel.h"
#include "dialogs/QivaGLst.h"
#include "dialogs/QivaSGrp.h"
#include "dialogs/QivaSfnm.h"
#include "dialogs/QivaStxt.h"
#include "platform/base/FileErrors.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TextFile.h"
#include "platform/ui/Application.h"
#include "text/QivaStr.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace qiva {

using platform::Application;
using platform::CanReadFile;
using platform::clBlack;
using platform::DefaultFont;
using platform::EFOpenError;
using platform::ExistingPathIgnoringCase;
using platform::fdEffects;
using platform::fdFixedPitchOnly;
using platform::FileExists;
using platform::HELP_CONTEXT;
using platform::HELP_INDEX;
using platform::HELP_QUIT;
using platform::mbOK;
using platform::mbOKCancel;
using platform::mbYesNoCancel;
using platform::MessageDlg;
using platform::mrNo;
using platform::mrOk;
using platform::mrYes;
using platform::ofCreatePrompt;
using platform::ofHideReadOnly;
using platform::ofPathMustExist;
using platform::ReadTextLines;
using platform::ReplaceFileAtomically;
using platform::TAlign;
using platform::TAlignment;
using platform::TBevelCut;
using platform::TBoxText;
using platform::TComponent;
using platform::TEditCharCase;
using platform::TFileDialog;
using platform::TForm;
using platform::TFormStyle;
using platform::THiddenWhile;
using platform::THourGlass;
using platform::TMenuItem;
using platform::TMinMaxInfo;
using platform::TMsgDlgType;
using platform::TPosition;
using platform::TSortedLines;
using platform::TSpeedButton;
using platform::TStringList;
using platform::WriteTextLines;

TMainWnd* MainWnd = nullptr;

namespace {

const char* const CatalogFilter =
    "DOS name cat (*.qvc)|*.qvc|Long name cat (*.qve)|*.qve|All files (*.*)|*.*";

constexpr long double HeaderHeightFactor = 1.4L;

// Lower-cases the ASCII letters of a path, keeping all of it.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

} // namespace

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

// ---------------------------------------------------------------------------------------
// Life of the window

void TMainWnd::FormCreate() {
    const std::string exe = Application.ExeName();
    SetProgName(ProgName(exe));
    SetIniFileName(IniFileName(exe));
    GroupList = std::make_unique<TStringList>();
    FnmList = std::make_unique<TStringList>();
    GrpListFont = std::make_unique<TFont>(DefaultFont());
    GrpListFontSource = GrpListFont.get();
    Settings = DefaultSettings;
    BindSettings(&Settings);
    SetLayoutListener(this);

    TFont listFont = ListBox.Font();
    if (ReadSettings(Settings, listFont, *GrpListFont)) {
        SetTop(Settings.Top);
        SetLeft(Settings.Left);
        SetHeight(Settings.Height);
        SetWidth(Settings.Width);
    }
    ListBox.SetFont(listFont);
    Header.SetFont(listFont);

    DlgFileOpen.Filter = CatalogFilter;
    DlgFileSave.Filter = CatalogFilter;
    SetCatType(Settings.CatType);

    Modified = false;
    LastFind = 0;
    LastFnm.clear();
    LastGrp.clear();
    LastTxt.clear();
    FnmIgnoreCase = true;
    TxtIgnoreCase = true;

    const auto installIdle = [this] { Application.OnIdle = [this](bool& done) { AppIdle(done); }; };
    try {
        LoadCatalog();
    } catch (...) {
        // A catalog that was not read keeps no name a save could write over, and the view and
        // the group list dialog's buttons are served all the same.
        if (!listReplaced_)
            Settings.FileName.clear();
        ApplySettings();
        installIdle();
        throw;
    }
    installIdle();
}

void TMainWnd::FormShow() {
    Shown = true;
    UpdateSizeLimits();
}

void TMainWnd::FormCloseQuery(bool& canClose) {
    canClose = AskSaveChanges();
}

void TMainWnd::FormClose() {
    const TWindowBounds bounds{std::int16_t(Top()), std::int16_t(Left()), std::int16_t(Height()),
                               std::int16_t(Width())};
    WriteSettings(Settings, bounds, ListBox.Font(), DlgGrpLst->GrpList.Font());
}

void TMainWnd::FormDestroy() {
    // Freeing cannot fail here, so the help engine is always told it is no longer needed.
    GroupList.reset();
    FnmList.reset();
    GrpListFontSource = nullptr;
    GrpListFont.reset();
    Application.HelpCommand(HELP_QUIT, 0);
}

void TMainWnd::AppIdle(bool& done) {
    if (DlgGrpLst && DlgGrpLst->Visible())
        DlgGrpLst->UpdateButtons();
    done = true;
}

void TMainWnd::FileDialogDefaults(const std::string& defaultExt, int filterIndex) {
    for (TFileDialog* dialog :
         {static_cast<TFileDialog*>(&DlgFileOpen), static_cast<TFileDialog*>(&DlgFileSave)}) {
        dialog->DefaultExt = defaultExt;
        dialog->FilterIndex = filterIndex;
    }
}

void TMainWnd::HeaderCaption(const std::string& caption) {
    Header.SetCaption(caption);
}

// ---------------------------------------------------------------------------------------
// View and command states

void TMainWnd::ApplySettings() {
    SetShowHint(Settings.Hints);
    Header.SetVisible(Settings.Header);
    Toolbar.SetVisible(Settings.Toolbar);
    StatusBar.SetVisible(Settings.Statusbar);
    MnuOptionsGrpOrder.SetChecked(Settings.ByGroup);
    MnuOptionsToolbar.SetChecked(Settings.Toolbar);
    MnuOptionsHeader.SetChecked(Settings.Header);
    MnuOptionsStatusBar.SetChecked(Settings.Statusbar);
    MnuOptionsHints.SetChecked(Settings.Hints);
    MnuOptionsSavePos.SetChecked(Settings.SavePos);
    BtnOptionsHints.SetDown(Settings.Hints);
    StatusTxt.SetPathCaption(LowerAscii(Settings.FileName));
    const int rowHeight = std::abs(ListBox.Font().Height);
    if (rowHeight > 0 && rowHeight != ListBox.ItemHeight())
        ListBox.SetItemHeight(rowHeight);
    Header.SetHeight(int(std::lround(std::abs(Header.Font().Height) * HeaderHeightFactor)));
    SetByGroup(Settings.ByGroup);
    UpdateToolbar();
    UpdateSizeLimits();
    if (MinHeight() > Height())
        SetHeight(MinHeight());
}

void TMainWnd::UpdateToolbar() {
    if (!Settings.Toolbar)
        return;
    BtnEditChange.SetEnabled(CanChange());
    BtnEditDelete.SetEnabled(CanDelete());
    BtnSearchFindFnm.SetEnabled(CanFind());
    BtnSearchFindGrp.SetEnabled(CanFind());
    BtnSearchFindTxt.SetEnabled(CanFind());
    BtnSearchFindAgain.SetEnabled(CanFindAgain());
    BtnOptionsGrpOrder.SetDown(Settings.ByGroup);
}

bool TMainWnd::CanChange() {
    return ListBox.ItemIndex() >= 0;
}

bool TMainWnd::CanDelete() {
    return ListBox.ItemIndex() >= 0;
}

bool TMainWnd::CanFind() {
    return ListBox.Count() > 0;
}

bool TMainWnd::CanFindAgain() {
    switch (LastFind) {
    case 1:
        return CanFind() && !LastFnm.empty();
    case 2:
        return CanFind() && !LastGrp.empty();
    case 3:
        return CanFind() && !LastTxt.empty();
    default:
        return false;
    }
}

std::int16_t TMainWnd::MinWidth() {
    return std::int16_t(BtnHelpInfo.Left() + BtnHelpInfo.Width() + 15);
}

std::int16_t TMainWnd::MinHeight() {
    int height = ListBox.ItemHeight() + 48;
    if (Settings.Toolbar)
        height += Toolbar.Height();
    if (Settings.Header)
        height += Header.Height();
    if (Settings.Statusbar)
        height += StatusBar.Height();
    return std::int16_t(height);
}

void TMainWnd::WMGetMinMaxInfo(TMinMaxInfo& info) {
    if (!Shown)
        return;
    info.MinTrackWidth = MinWidth();
    info.MinTrackHeight = MinHeight();
}

void TMainWnd::ApplyListFont() {
    ListBox.SetFont(DlgFont.Font);
    Header.SetFont(DlgFont.Font);
    ApplySettings();
}

void TMainWnd::ListBoxClick(TComponent*) {
    ApplySettings();
}

void TMainWnd::MnuEditClick(TComponent*) {
    MnuEditChange.SetEnabled(CanChange());
    MnuEditDelete.SetEnabled(CanDelete());
}

void TMainWnd::MnuSearchClick(TComponent*) {
    MnuSearchFindFnm.SetEnabled(CanFind());
    MnuSearchFindGrp.SetEnabled(CanFind());
    MnuSearchFindTxt.SetEnabled(CanFind());
    MnuSearchFindAgain.SetEnabled(CanFindAgain());
}

void TMainWnd::PopMnuListBoxPopup(TComponent*) {
    PopChange.SetEnabled(CanChange());
    PopDelete.SetEnabled(CanDelete());
    PopFindFnm.SetEnabled(CanFind());
    PopFindGrp.SetEnabled(CanFind());
    PopFindTxt.SetEnabled(CanFind());
    PopFindAgain.SetEnabled(CanFindAgain());
    PopGrpOrder.SetChecked(Settings.ByGroup);
}

void TMainWnd::MnuOptionsToolbarClick(TComponent*) {
    Settings.Toolbar = !Settings.Toolbar;
    ApplySettings();
}

void TMainWnd::MnuOptionsHeaderClick(TComponent*) {
    Settings.Header = !Settings.Header;
    ApplySettings();
}

void TMainWnd::MnuOptionsStatusBarClick(TComponent*) {
    Settings.Statusbar = !Settings.Statusbar;
    ApplySettings();
}

void TMainWnd::MnuOptionsHintsClick(TComponent*) {
    Settings.Hints = !Settings.Hints;
    ApplySettings();
}

void TMainWnd::MnuOptionsSavePosClick(TComponent*) {
    Settings.SavePos = !Settings.SavePos;
    ApplySettings();
}

void TMainWnd::MnuOptionsFontClick(TComponent*) {
    DlgFont.Font = ListBox.Font();
    if (DlgFont.Execute())
        ApplyListFont();
}

// ---------------------------------------------------------------------------------------
// Help

void TMainWnd::MnuHelpClick(TComponent* Sender) {
    THourGlass hourGlass;
    if (Sender == &MnuHelpGeneral)
        Application.HelpCommand(HELP_CONTEXT, 20);
    else if (Sender == &MnuHelpMainData)
        Application.HelpCommand(HELP_CONTEXT, 30);
    else if (Sender == &MnuHelpGroupData)
        Application.HelpCommand(HELP_CONTEXT, 40);
    else
        Application.HelpCommand(HELP_INDEX, 0);
}

void TMainWnd::MnuHelpAboutClick(TComponent*) {
    AboutBox->ShowModal();
}

// ---------------------------------------------------------------------------------------
// Catalog files

void TMainWnd::MnuFileNewDosClick(TComponent*) {
    NewCatalog(ctDos);
}

void TMainWnd::MnuFileNewLngClick(TComponent*) {
    NewCatalog(ctLong);
}

void TMainWnd::MnuFileOpenClick(TComponent*) {
    if (!AskSaveChanges())
        return;
    DlgFileOpen.FileName = Settings.FileName;
    if (!DlgFileOpen.Execute())
        return;
    const std::string previousName = Settings.FileName;
    const std::uint8_t previousKind = Settings.CatType;
    Settings.FileName = DlgFileOpen.FileName;
    SetCatType(CatTypeOfPath(Settings.FileName));
    try {
        LoadCatalog();
    } catch (...) {
        // Not read, the catalog shown is still the old one, and so are its name and kind:
        // under the new name the next save would write it over the file that failed.
        if (!listReplaced_) {
            Settings.FileName = previousName;
            SetCatType(previousKind);
        }
        ApplySettings();
        throw;
    }
    UpdateToolbar();
}

void TMainWnd::MnuFileSaveClick(TComponent*) {
    SaveCatalog();
    UpdateToolbar();
}

void TMainWnd::MnuFileSaveAsClick(TComponent*) {
    SaveCatalogAs();
    UpdateToolbar();
}

void TMainWnd::MnuFileExitClick(TComponent*) {
    Close();
}

bool TMainWnd::AskSaveChanges() {
    if (!Modified)
        return true;
    switch (
        MessageDlg(ProgName() + ": Save changes?", TMsgDlgType::mtConfirmation, mbYesNoCancel)) {
    case mrYes:
        return SaveCatalog();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TMainWnd::NewCatalog(std::uint8_t kind) {
    if (!AskSaveChanges())
        return;
    Settings.FileName.clear();
    GroupList->Clear();
    ListBox.Clear();
    Modified = false;
    SetCatType(kind);
    ApplySettings();
}

bool TMainWnd::LoadCatalog() {
    bool result = false;
    listReplaced_ = false;
    if (!Settings.FileName.empty()) {
        THourGlass hourGlass;
        THiddenWhile hidden(ListBox);
        const std::string path = Settings.FileName;
        // A catalog that is there but cannot be read fails before anything changes.
        if (FileExists(path) && !CanReadFile(path))
            throw EFOpenError(path);
        if (!LoadGroups(path))
            GroupList->Clear();
        listReplaced_ = true;
        ListBox.Clear();
        ListBox.AddBulk([&path](const std::function<void(std::string_view)>& add) {
            ReadTextLines(path, add);
        });
        // In group order the lines pass through FnmList into group order: done where they
        // stand, or the list is left empty, as a refill that fails leaves it.
        if (Settings.ByGroup) {
            try {
                ListBox.EditLines(
                    [](TSortedLines& lines) { ChangeDisplayOrder(lines, false, true); });
            } catch (...) {
                ListBox.Clear();
                throw;
            }
        }
        Modified = false;
        result = true;
    }
    ApplySettings();
    return result;
}

std::string TMainWnd::GroupFileName(const std::string& catalogPath) const {
    return ExistingPathIgnoringCase(ChangePathExtension(catalogPath, ".qvg"));
}

bool TMainWnd::LoadGroups(const std::string& catalogPath) {
    const std::string path = GroupFileName(catalogPath);
    // Only a name that is not there at all counts as no group file: a folder or a name
    // that cannot even be looked at is a group file we fail to read, and must say so.
    std::error_code unknown;
    if (!std::filesystem::exists(path, unknown) && !unknown)
        return false;
    // Read aside first: a group file that fails leaves the group list as it was.
    TStringList groups;
    groups.LoadFromFile(path);
    GroupList->Swap(groups);
    return true;
}

bool TMainWnd::SaveGroups(const std::string& catalogPath) {
    GroupList->SaveToFile(GroupFileName(catalogPath));
    return true;
}

bool TMainWnd::SaveCatalog() {
    if (!Settings.FileName.empty())
        return WriteCatalog();
    return SaveCatalogAs();
}

bool TMainWnd::SaveCatalogAs() {
    DlgFileSave.FileName = Settings.FileName;
    if (!DlgFileSave.Execute() || DlgFileSave.FileName.empty())
        return false;
    const std::string previousName = Settings.FileName;
    Settings.FileName = DlgFileSave.FileName;
    bool result = true;
    const std::uint8_t kind = CatTypeOfPath(Settings.FileName);
    if (kind != Settings.CatType) {
        if (kind == ctDos)
            result = MessageDlg("OK to truncate filename fields?", TMsgDlgType::mtConfirmation,
                                mbOKCancel) == mrOk;
        if (result) {
            ConvertCatalog(kind);
            SetCatType(kind);
        } else {
            // Keeping the new name in the old kind would let the next Save write lines of
            // one kind under the other kind's extension.
            Settings.FileName = previousName;
        }
    }
    if (result) {
        ApplySettings();
        result = WriteCatalog();
    }
    return result;
}

// The lines that collecting the converted lines in FnmList and refilling the list from it
// after SetCatType give, converted where they stand.
void TMainWnd::ConvertCatalog(std::uint8_t kind) {
    const std::uint8_t from = Settings.CatType;
    const bool byGroup = Settings.ByGroup;
    ListBox.EditLines([&](TSortedLines& lines) { ChangeCatalogKind(lines, from, kind, byGroup); });
}

bool TMainWnd::WriteCatalog() {
    if (Settings.FileName.empty()) {
        MessageDlg(ProgName() + ": Unable to save file\r" + Settings.FileName, TMsgDlgType::mtError,
                   mbOK, 0, TBoxText::btPath);
        return false;
    }
    THourGlass hourGlass;
    SaveGroups(Settings.FileName);
    if (!Settings.ByGroup) {
        const TSortedLines& lines = ListBox.Lines();
        ReplaceFileAtomically(Settings.FileName,
                              [&lines](const std::function<void(std::string_view)>& write) {
                                  lines.WriteLines(write);
                              });
    } else {
        // The lines ListToFnmList would collect, streamed to the file without collecting them.
        ReplaceFileAtomically(Settings.FileName,
                              [this](const std::function<void(std::string_view)>& write) {
                                  WriteInFileNameOrder(ListBox.Lines(), write);
                              });
    }
    Modified = false;
    return true;
}

// ---------------------------------------------------------------------------------------
// Display order

void TMainWnd::SetDisplayOrder(bool byGroup) {
    THourGlass hourGlass;
    THiddenWhile hidden(ListBox);
    std::string remembered;
    const int selected = ListBox.ItemIndex();
    if (ListBox.Count() > 0 && selected >= 0) {
        remembered = ListBox.Items(selected);
        if (byGroup && !Settings.ByGroup)
            remembered = FnmToGrpOrder(remembered);
        else if (!byGroup && Settings.ByGroup)
            remembered = GrpToFnmOrder(remembered);
    }
    // ListToFnmList and, in the new order, FnmListToList, done where the lines stand.
    const bool fromGroup = Settings.ByGroup;
    ListBox.EditLines([&](TSortedLines& lines) { ChangeDisplayOrder(lines, fromGroup, byGroup); });
    Settings.ByGroup = byGroup;
    ApplySettings();
    ListBox.SetItemIndex(remembered.empty() ? -1 : ListBox.IndexOf(remembered));
}

void TMainWnd::MnuOptionsGrpOrderClick(TComponent*) {
    SetDisplayOrder(!Settings.ByGroup);
    ListBox.SetFocus();
}

void TMainWnd::PopHdrFnmOrderClick(TComponent*) {
    SetDisplayOrder(false);
    ListBox.SetFocus();
}

void TMainWnd::PopHdrGrpOrderClick(TComponent*) {
    SetDisplayOrder(true);
    ListBox.SetFocus();
}

void TMainWnd::PopMnuHeaderPopup(TComponent*) {
    PopHdrGrpOrder.SetChecked(Settings.ByGroup);
    PopHdrFnmOrder.SetChecked(!Settings.ByGroup);
    ListBox.SetFocus();
}

// ---------------------------------------------------------------------------------------
// Entry editing

void TMainWnd::PrepareNameField(TEntryForm& form) {
    const bool dos = Settings.CatType == ctDos;
    form.TxtFnm.SetCharCase(dos ? TEditCharCase::ecUpperCase : TEditCharCase::ecNormal);
    form.TxtFnm.SetWidth(dos ? 120 : 440);
    form.TxtFnm.SetMaxLength(Layout.FnmLen);
}

std::string TMainWnd::DialogLine(TEntryForm& form) {
    return MakeLine(StrTrimLead(form.TxtFnm.Text()), StrTrimLead(form.TxtGrp.Text()),
                    StrTrimLead(form.TxtDsc.Text()));
}

bool TMainWnd::LineExists(const std::string& line) {
    return ListBox.IndexOf(line) >= 0;
}

void TMainWnd::MnuEditAddClick(TComponent*) {
    PrepareNameField(*DlgAdd);
    DlgAdd->TxtFnm.SetText("");
    DlgAdd->TxtDsc.SetText("");
    DlgAdd->TxtGrp.SetItems(GroupList->ToVector());
    DlgAdd->TxtGrp.SetItemIndex(-1);
    DlgAdd->SetActiveControl(&DlgAdd->TxtFnm);
    for (;;) {
        const int result = DlgAdd->ShowModal();
        const std::string line = DialogLine(*DlgAdd);
        if (result != mrOk)
            return;
        if (ShowErrorIf(StrTrimLead(DlgAdd->TxtFnm.Text()).empty(), "Need non-empty Name field"))
            continue;
        if (ShowErrorIf(LineExists(line), "Cannot add:\r\"" + line + "\"\rEntry already exists."))
            continue;
        const int index = ListBox.Add(line);
        if (index >= 0)
            ListBox.SetItemIndex(index);
        Modified = true;
        UpdateToolbar();
        return;
    }
}

void TMainWnd::MnuEditChangeClick(TComponent*) {
    const int selected = ListBox.ItemIndex();
    if (selected < 0)
        return;
    const std::string oldLine = ListBox.Items(selected);
    PrepareNameField(*DlgChange);
    DlgChange->TxtFnm.SetText(LineFnm(oldLine));
    DlgChange->TxtDsc.SetText(LineDsc(oldLine));
    DlgChange->TxtGrp.SetItems(GroupList->ToVector());
    DlgChange->TxtGrp.SetItemIndex(GroupList->IndexOf(LineGrp(oldLine)));
    if (DlgChange->TxtGrp.ItemIndex() < 0)
        DlgChange->TxtGrp.SetText(LineGrp(oldLine));
    DlgChange->SetActiveControl(&DlgChange->TxtFnm);
    for (;;) {
        const int result = DlgChange->ShowModal();
        const std::string line = DialogLine(*DlgChange);
        if (result != mrOk)
            return;
        if (line == oldLine)
            return;
        if (ShowErrorIf(StrTrimLead(DlgChange->TxtFnm.Text()).empty(), "Need non-empty Name field"))
            continue;
        if (ShowErrorIf(LineExists(line),
                        "Cannot change to:\r\"" + line + "\"\rEntry already exists."))
            continue;
        // The new line goes in before the old one leaves, so a failure loses nothing.
        int index = ListBox.Add(line);
        const int old = index <= selected ? selected + 1 : selected;
        ListBox.Delete(old);
        if (old < index)
            --index;
        if (index >= 0)
            ListBox.SetItemIndex(index);
        Modified = true;
        UpdateToolbar();
        return;
    }
}

void TMainWnd::MnuEditDeleteClick(TComponent*) {
    const int selected = ListBox.ItemIndex();
    if (selected < 0)
        return;
    const std::string line = ListBox.Items(selected);
    DlgDelete->TxtFnm.SetCaption(LineFnm(line));
    DlgDelete->TxtDsc.SetCaption(LineDsc(line));
    DlgDelete->TxtGrp.SetCaption(LineGrp(line));
    if (DlgDelete->ShowModal() != mrOk)
        return;
    ListBox.Delete(selected);
    ListBox.SetItemIndex(-1);
    Modified = true;
    UpdateToolbar();
}

void TMainWnd::MnuEditGrpListClick(TComponent*) {
    TListBox& working = DlgGrpLst->GrpList;
    working.Clear();
    working.AddBulk([this](const std::function<void(std::string_view)>& add) {
        for (int i = 0; i < GroupList->Count(); ++i)
            add((*GroupList)[i]);
    });
    DlgGrpLst->Changed = false;
    DlgGrpLst->SetShowHint(Settings.Hints);
    if (DlgGrpLst->ShowModal() == mrOk && DlgGrpLst->Changed) {
        GroupList->Clear();
        const TSortedLines& names = working.Lines();
        GroupList->AddBulk([&names](const std::function<void(std::string_view)>& add) {
            for (int i = 0; i < names.Count(); ++i)
                add(names[i]);
        });
        working.Clear();
        Modified = true;
        ListBox.Repaint();
        UpdateToolbar();
    }
}

// ---------------------------------------------------------------------------------------
// Find commands

using enum TFindField;
using enum TFindTest;

namespace {

std::string Quoted(const std::string& key) {
    return "\r\"" + key + "\"";
}

const char* const AfterCurrentRow = "\rafter current row";

} // namespace

int TMainWnd::FindRow(int start, const TRowSearch& search) {
    return qiva::FindRow(ListBox.Lines(), start, search);
}

void TMainWnd::MnuSearchFindFnmClick(TComponent*) {
    if (ListBox.Count() == 0)
        return;
    TDlgFindFnm& dlg = *DlgFindFnm;
    const bool dos = Settings.CatType == ctDos;
    // Every property is set on each call, so the previous kind leaves no trace.
    dlg.TxtFnm.SetCharCase(dos ? TEditCharCase::ecUpperCase : TEditCharCase::ecNormal);
    dlg.TxtFnm.SetWidth(dos ? 120 : 345);
    dlg.Bevel1.SetWidth(dos ? 210 : 410);
    dlg.ChkIgnore.SetVisible(!dos);
    if (!dos)
        dlg.ChkIgnore.SetChecked(FnmIgnoreCase);
    dlg.OKBtn.SetLeft(dos ? 10 : 200);
    dlg.CancelBtn.SetLeft(dos ? 130 : 325);
    dlg.SetClientSize(dos ? 232 : 427, 103);
    dlg.TxtFnm.SetMaxLength(Layout.FnmLen);
    dlg.TxtFnm.SetText(StrSub(LastFnm, 1, Layout.FnmLen));
    dlg.SetActiveControl(&dlg.TxtFnm);
    if (dlg.ShowModal() == mrOk) {
        LastFnm = StrTrimTrail(dlg.TxtFnm.Text());
        if (!dos)
            FnmIgnoreCase = dlg.ChkIgnore.Checked();
        LastFind = 1;
        if (!LastFnm.empty()) {
            const std::string key = LastFnm;
            const bool ignoreCase = !dos && FnmIgnoreCase;
            const bool byGroup = Settings.ByGroup;
            // In file-name order the rows stand by name, so the first one at or after the key
            // is the nearest; in group order a name must begin with it.
            const int found =
                FindRow(0, {fdName, byGroup ? ftBegins : ftNotBefore, ignoreCase, ignoreCase, key});
            if (found >= 0)
                ListBox.SetItemIndex(found);
            else
                MessageDlg(ProgName() + ": No files matching" + Quoted(key),
                           TMsgDlgType::mtInformation, mbOK);
        }
    }
    UpdateToolbar();
}

void TMainWnd::MnuSearchFindGrpClick(TComponent*) {
    if (ListBox.Count() == 0)
        return;
    TDlgFindGrp& dlg = *DlgFindGrp;
    dlg.TxtGrp.SetItems(GroupList->ToVector());
    dlg.TxtGrp.SetItemIndex(GroupList->IndexOf(LastGrp));
    if (dlg.TxtGrp.ItemIndex() < 0)
        dlg.TxtGrp.SetText(LastGrp);
    dlg.SetActiveControl(&dlg.TxtGrp);
    if (dlg.ShowModal() == mrOk) {
        LastGrp = StrUp(StrTrimTrail(dlg.TxtGrp.Text()));
        LastFind = 2;
        if (!LastGrp.empty()) {
            const std::string key = LastGrp;
            const bool byGroup = Settings.ByGroup;
            const int found =
                FindRow(0, {fdGroup, byGroup ? ftNotBefore : ftBegins, true, !byGroup, key});
            if (found >= 0)
                ListBox.SetItemIndex(found);
            else
                MessageDlg(ProgName() + ": No groups matching" + Quoted(key),
                           TMsgDlgType::mtInformation, mbOK);
        }
    }
    UpdateToolbar();
}

void TMainWnd::MnuSearchFindTxtClick(TComponent*) {
    if (ListBox.Count() == 0)
        return;
    TDlgFindTxt& dlg = *DlgFindTxt;
    dlg.TxtText.SetText(LastTxt);
    dlg.ChkIgnore.SetChecked(TxtIgnoreCase);
    dlg.SetActiveControl(&dlg.TxtText);
    if (dlg.ShowModal() == mrOk) {
        LastTxt = StrTrimTrail(dlg.TxtText.Text());
        TxtIgnoreCase = dlg.ChkIgnore.Checked();
        LastFind = 3;
        if (!LastTxt.empty()) {
            const std::string key = LastTxt;
            const bool ignoreCase = TxtIgnoreCase;
            const int found = FindRow(0, {fdText, ftContains, ignoreCase, ignoreCase, key});
            if (found >= 0)
                ListBox.SetItemIndex(found);
            else
                MessageDlg(ProgName() + ": No descriptions containing" + Quoted(key),
                           TMsgDlgType::mtInformation, mbOK);
        }
    }
    UpdateToolbar();
}

void TMainWnd::FindAgain(const std::string& message, const TRowSearch& search) {
    const std::string& key = search.Key;
    if (ListBox.Count() == 0 || key.empty())
        return;
    // No wrap-around: the search ends at the last row.
    const int found = FindRow(ListBox.ItemIndex() + 1, search);
    if (found >= 0)
        ListBox.SetItemIndex(found);
    else
        MessageDlg(ProgName() + message + Quoted(key) + AfterCurrentRow, TMsgDlgType::mtInformation,
                   mbOK);
    UpdateToolbar();
}

void TMainWnd::MnuSearchFindAgainClick(TComponent*) {
    switch (LastFind) {
    case 1: {
        const bool dos = Settings.CatType == ctDos;
        const std::string key = dos ? StrSub(LastFnm, 1, Layout.FnmLen) : LastFnm;
        const bool ignoreCase = dos || FnmIgnoreCase;
        FindAgain(": No files matching", {fdName, ftBegins, ignoreCase, ignoreCase, key});
        break;
    }
    case 2: {
        const std::string key = LastGrp;
        FindAgain(": No groups matching", {fdGroup, ftBegins, true, true, key});
        break;
    }
    case 3: {
        const std::string key = LastTxt;
        const bool ignoreCase = TxtIgnoreCase;
        FindAgain(": No descriptions containing",
                  {fdText, ftContains, ignoreCase, ignoreCase, key});
        break;
    }
    default:
        break;
    }
}

} // namespace qiva
