// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the catalog list with its header, tool bar and status bar, every menu,
// and the state that all commands share.
#pragma once

#include "core/QivaGlob.h"
#include "core/RowSearch.h"
#include "platform/base/StringList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <memory>

namespace qiva {

using platform::TComponent;
using platform::TFont;
using platform::TFontDialog;
using platform::TForm;
using platform::TLabel;
using platform::TListBox;
using platform::TMainMenu;
using platform::TMenuItem;
using platform::TMinMaxInfo;
using platform::TOpenDialog;
using platform::TPanel;
using platform::TPopupMenu;
using platform::TSaveDialog;
using platform::TSpeedButton;
using platform::TStringList;

class TEntryForm;

class TMainWnd : public TForm, public TLayoutListener {
public:
    TMainWnd();
    ~TMainWnd() override;

    // Menus
    TMainMenu MainMenu;
    TMenuItem MnuFile{"&File", "", 41};
    TMenuItem MnuFileNew{"&New", "", 41};
    TMenuItem MnuFileNewDos{"&Dos name catalog"};
    TMenuItem MnuFileNewLng{"&Long name catalog"};
    TMenuItem MnuFileOpen{"&Open...", "F3", 41};
    TMenuItem MnuFileSave{"&Save", "F2", 41};
    TMenuItem MnuFileSaveAs{"Save &as...", "", 41};
    TMenuItem MnuFileSep1{"-", "", 41};
    TMenuItem MnuFileExit{"E&xit", "Alt+X", 41};
    TMenuItem MnuEdit{"&Edit", "", 42};
    TMenuItem MnuEditAdd{"&Add", "Ins", 42};
    TMenuItem MnuEditChange{"&Change", "Enter", 42};
    TMenuItem MnuEditDelete{"&Delete", "Del", 42};
    TMenuItem MnuEditSep1{"-", "", 42};
    TMenuItem MnuEditGrpList{"&Group list", "F4", 42};
    TMenuItem MnuSearch{"&Search", "", 43};
    TMenuItem MnuSearchFindFnm{"&Find name...", "Ctrl+F", 43};
    TMenuItem MnuSearchFindGrp{"Find &group...", "Ctrl+G"};
    TMenuItem MnuSearchFindTxt{"Find &text...", "Ctrl+T"};
    TMenuItem MnuSearchSep1{"-"};
    TMenuItem MnuSearchFindAgain{"Find &again", "Ctrl+A", 43};
    TMenuItem MnuOptions{"&Options", "", 44};
    TMenuItem MnuOptionsGrpOrder{"Group &order", "Ctrl+O"};
    TMenuItem MnuOptionsSep1{"-"};
    TMenuItem MnuOptionsToolbar{"&Tool bar", "", 44};
    TMenuItem MnuOptionsHeader{"&Header"};
    TMenuItem MnuOptionsStatusBar{"&Status bar"};
    TMenuItem MnuOptionsHints{"H&ints", "", 44};
    TMenuItem MnuOptionsSavePos{"Save &position"};
    TMenuItem MnuOptionsFont{"&Font..."};
    TMenuItem MnuHelp{"&Help", "", 45};
    TMenuItem MnuHelpIndex{"&Index", "F1"};
    TMenuItem MnuHelpGeneral{"G&eneral information"};
    TMenuItem MnuHelpMainData{"&Main datafile"};
    TMenuItem MnuHelpGroupData{"&Group datafile"};
    TMenuItem MnuHelpSep1{"-"};
    TMenuItem MnuHelpAbout{"&About...", "", 45};

    TPopupMenu PopMnuListBox;
    TMenuItem PopAdd{"Add", "Ins"};
    TMenuItem PopChange{"Change", "Enter"};
    TMenuItem PopDelete{"Delete", "Del"};
    TMenuItem PopGrpList{"Group list", "F4"};
    TMenuItem PopGrpOrder{"Group order", "Ctrl+O"};
    TMenuItem PopFindFnm{"Find name", "Ctrl+F"};
    TMenuItem PopFindGrp{"Find group", "Ctrl+G"};
    TMenuItem PopFindTxt{"Find text", "Ctrl+T"};
    TMenuItem PopFindAgain{"Find again", "Ctrl+A"};

    TPopupMenu PopMnuHeader;
    TMenuItem PopHdrGrpOrder{"Group order"};
    TMenuItem PopHdrFnmOrder{"Filename order"};

    // Bars and the list
    TPanel Toolbar{this};
    TSpeedButton BtnFileExit{&Toolbar};
    TSpeedButton BtnFileSave{&Toolbar};
    TSpeedButton BtnEditAdd{&Toolbar};
    TSpeedButton BtnEditChange{&Toolbar};
    TSpeedButton BtnEditDelete{&Toolbar};
    TSpeedButton BtnOptionsGrpOrder{&Toolbar};
    TSpeedButton BtnEditGrpList{&Toolbar};
    TSpeedButton BtnSearchFindFnm{&Toolbar};
    TSpeedButton BtnSearchFindTxt{&Toolbar};
    TSpeedButton BtnSearchFindGrp{&Toolbar};
    TSpeedButton BtnSearchFindAgain{&Toolbar};
    TSpeedButton BtnOptionsHints{&Toolbar};
    TSpeedButton BtnOptionsFont{&Toolbar};
    TSpeedButton BtnHelpInfo{&Toolbar};
    TPanel StatusBar{this};
    TLabel StatusTxt{&StatusBar};
    TPanel PnlListBox{this};
    TPanel Header{&PnlListBox};
    TListBox ListBox{&PnlListBox};

    TFontDialog DlgFont;
    TOpenDialog DlgFileOpen;
    TSaveDialog DlgFileSave;

    // State shared by the commands
    bool Shown = false;
    TSettings Settings;
    std::unique_ptr<TStringList> GroupList;
    std::unique_ptr<TStringList> FnmList;
    bool Modified = false;
    std::uint8_t LastFind = 0;
    bool FnmIgnoreCase = true;
    bool TxtIgnoreCase = true;
    std::string LastFnm;
    std::string LastGrp;
    std::string LastTxt;
    std::unique_ptr<TFont> GrpListFont;

    // Life of the window
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose() override;
    void FormDestroy() override;
    void WMGetMinMaxInfo(TMinMaxInfo& info) override;
    void AppIdle(bool& done);

    // View and command states
    void ApplySettings();
    void UpdateToolbar();
    bool CanChange();
    bool CanDelete();
    bool CanFind();
    bool CanFindAgain();
    std::int16_t MinWidth();
    std::int16_t MinHeight();
    void ApplyListFont();
    void ListBoxClick(TComponent* Sender);
    void MnuEditClick(TComponent* Sender);
    void MnuSearchClick(TComponent* Sender);
    void PopMnuListBoxPopup(TComponent* Sender);
    void MnuOptionsToolbarClick(TComponent* Sender);
    void MnuOptionsHeaderClick(TComponent* Sender);
    void MnuOptionsStatusBarClick(TComponent* Sender);
    void MnuOptionsHintsClick(TComponent* Sender);
    void MnuOptionsSavePosClick(TComponent* Sender);
    void MnuOptionsFontClick(TComponent* Sender);

    // Help
    void MnuHelpClick(TComponent* Sender);
    void MnuHelpAboutClick(TComponent* Sender);

    // Catalog files
    void MnuFileNewDosClick(TComponent* Sender);
    void MnuFileNewLngClick(TComponent* Sender);
    void MnuFileOpenClick(TComponent* Sender);
    void MnuFileSaveClick(TComponent* Sender);
    void MnuFileSaveAsClick(TComponent* Sender);
    void MnuFileExitClick(TComponent* Sender);
    bool AskSaveChanges();
    void NewCatalog(std::uint8_t kind);
    bool LoadCatalog();
    bool SaveCatalog();
    bool SaveCatalogAs();
    bool WriteCatalog();
    void ConvertCatalog(std::uint8_t kind);
    bool LoadGroups(const std::string& catalogPath);
    bool SaveGroups(const std::string& catalogPath);
    // The group file beside a catalog: its extension replaced by ".qvg"; when no file has
    // that exact name, the one whose name differs from it only in letter case.
    std::string GroupFileName(const std::string& catalogPath) const;

    // Display order
    void SetDisplayOrder(bool byGroup);
    void MnuOptionsGrpOrderClick(TComponent* Sender);
    void PopHdrFnmOrderClick(TComponent* Sender);
    void PopHdrGrpOrderClick(TComponent* Sender);
    void PopMnuHeaderPopup(TComponent* Sender);

    // Entry editing
    void MnuEditAddClick(TComponent* Sender);
    void MnuEditChangeClick(TComponent* Sender);
    void MnuEditDeleteClick(TComponent* Sender);
    void MnuEditGrpListClick(TComponent* Sender);

    // Find commands
    void MnuSearchFindFnmClick(TComponent* Sender);
    void MnuSearchFindGrpClick(TComponent* Sender);
    void MnuSearchFindTxtClick(TComponent* Sender);
    void MnuSearchFindAgainClick(TComponent* Sender);

    // The layout tells the window
    void FileDialogDefaults(const std::string& defaultExt, int filterIndex) override;
    void HeaderCaption(const std::string& caption) override;

private:
    // Whether the last LoadCatalog got as far as emptying the list.
    bool listReplaced_ = false;
    void PrepareNameField(TEntryForm& form);
    std::string DialogLine(TEntryForm& form);
    bool LineExists(const std::string& line);
    // The first row from start on that matches, or -1.
    int FindRow(int start, const TRowSearch& search);
    void FindAgain(const std::string& message, const TRowSearch& search);
};

extern TMainWnd* MainWnd;

} // namespace qiva
