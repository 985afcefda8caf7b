// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the catalog list with its header, tool bar and status bar, every menu,
// and the state that all commands share.
#pragma once

#include "core/EditHistory.h"
#include "core/HelpContexts.h"
#include "core/QivaGlob.h"
#include "core/RowSearch.h"
#include "platform/base/StringList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
using platform::TProgressBar;
using platform::TSaveDialog;
using platform::TSpeedButton;
using platform::TStringList;

class TEntryForm;
class TFileNameOrderSave;
class TMainExtras;
class TMainFilter;
struct TCatalogOnDisk;
struct TCheckedText;
enum class TPickMode;
struct TFilePick;

// The kind of the last search, which Find again repeats.
enum class TFindKind : std::uint8_t { fkNone, fkName, fkGroup, fkText };

class TMainWnd : public TForm, public TLayoutListener {
public:
    TMainWnd();
    ~TMainWnd() override;

    // Menus
    TMainMenu MainMenu;
    TMenuItem MnuFile{"&File", "", hcFileMenu};
    TMenuItem MnuFileNew{"&New", "", hcFileMenu};
    TMenuItem MnuFileNewDos{"&Dos name catalog"};
    TMenuItem MnuFileNewLng{"&Long name catalog"};
    TMenuItem MnuFileOpen{"&Open...", "F3", hcFileMenu};
    TMenuItem MnuFileSave{"&Save", "F2", hcFileMenu};
    TMenuItem MnuFileSaveAs{"Save &as...", "", hcFileMenu};
    TMenuItem MnuFileSep1{"-", "", hcFileMenu};
    TMenuItem MnuFileExit{"E&xit", "Alt+X", hcFileMenu};
    TMenuItem MnuEdit{"&Edit", "", hcEditMenu};
    // Beyond the design, where users look for them (QivaMainHistory.cpp)
    TMenuItem MnuEditUndo{"&Undo", "Ctrl+Z", hcUndo};
    TMenuItem MnuEditRedo{"&Redo", "Ctrl+Shift+Z", hcUndo};
    TMenuItem MnuEditSep0{"-", "", hcEditMenu};
    TMenuItem MnuEditAdd{"&Add", "Ins", hcEditMenu};
    TMenuItem MnuEditChange{"&Change", "Enter", hcEditMenu};
    TMenuItem MnuEditDelete{"&Delete", "Del", hcEditMenu};
    TMenuItem MnuEditSep1{"-", "", hcEditMenu};
    TMenuItem MnuEditGrpList{"&Group list", "F4", hcEditMenu};
    TMenuItem MnuSearch{"&Search", "", hcSearchMenu};
    TMenuItem MnuSearchFindFnm{"&Find name...", "Ctrl+F", hcSearchMenu};
    TMenuItem MnuSearchFindGrp{"Find &group...", "Ctrl+G"};
    TMenuItem MnuSearchFindTxt{"Find &text...", "Ctrl+T"};
    TMenuItem MnuSearchSep1{"-"};
    TMenuItem MnuSearchFindAgain{"Find &again", "Ctrl+A", hcSearchMenu};
    TMenuItem MnuOptions{"&Options", "", hcOptionsMenu};
    TMenuItem MnuOptionsGrpOrder{"Group &order", "Ctrl+O"};
    TMenuItem MnuOptionsSep1{"-"};
    TMenuItem MnuOptionsToolbar{"&Tool bar", "", hcOptionsMenu};
    TMenuItem MnuOptionsHeader{"&Header"};
    TMenuItem MnuOptionsStatusBar{"&Status bar"};
    TMenuItem MnuOptionsHints{"H&ints", "", hcOptionsMenu};
    TMenuItem MnuOptionsSavePos{"Save &position"};
    TMenuItem MnuOptionsFont{"&Font..."};
    // Beyond the design: a menu of its own (QivaMainExtras.cpp)
    TMenuItem MnuTools{"&Tools", "", hcToolsMenu};
    TMenuItem MnuToolsAddFolder{"Add from &folder...", "", hcToolsMenu};
    TMenuItem MnuToolsSep1{"-", "", hcToolsMenu};
    TMenuItem MnuToolsImportDesc{"&Import descript.ion...", "", hcToolsMenu};
    TMenuItem MnuToolsExportDesc{"&Export descript.ion...", "", hcToolsMenu};
    TMenuItem MnuToolsSep2{"-", "", hcToolsMenu};
    TMenuItem MnuToolsExportCsv{"Export as &CSV...", "", hcToolsMenu};
    TMenuItem MnuToolsSep3{"-", "", hcToolsMenu};
    TMenuItem MnuToolsSelectAll{"Select a&ll", "", hcSelection};
    TMenuItem MnuToolsSetGroup{"Set &group...", "", hcSelection};
    TMenuItem MnuToolsCopy{"C&opy", "Ctrl+C", hcSelection};
    TMenuItem MnuToolsSep4{"-", "", hcToolsMenu};
    TMenuItem MnuToolsFilter{"Fil&ter", "Ctrl+L", hcFilter};
    TMenuItem MnuToolsCompare{"Co&mpare with folder...", "", hcCompare};
    TMenuItem MnuHelp{"&Help", "", hcHelpMenu};
    TMenuItem MnuHelpIndex{"&Index", "F1"};
    TMenuItem MnuHelpGeneral{"G&eneral information"};
    TMenuItem MnuHelpMainData{"&Main datafile"};
    TMenuItem MnuHelpGroupData{"&Group datafile"};
    TMenuItem MnuHelpSep1{"-"};
    TMenuItem MnuHelpAbout{"&About...", "", hcHelpMenu};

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
    // Shown while a command runs long.
    TProgressBar StatusProgress{&StatusBar};
    TPanel PnlListBox{this};
    TPanel Header{&PnlListBox};
    TListBox ListBox{&PnlListBox};

    TFontDialog DlgFont;
    TOpenDialog DlgFileOpen;
    TSaveDialog DlgFileSave;

    // State shared by the commands
    bool Shown = false;
    // Settings.FileName is the catalog shown, the name a save writes to.
    TSettings Settings;
    // The catalog the settings named that could not be read at start-up. No save may write
    // over it, so the catalog shown has no name; the settings remember it for the next start
    // until another catalog, or a new one, takes its place.
    std::string UnreadCatalogName;
    // The catalog the settings named while it is still being read ahead: it is taken once
    // the other forms are made, so they are made while the reading ends.
    std::string PendingCatalogName;
    // The catalog the settings file remembers at closing.
    std::string RememberedCatalogName() const;
    std::unique_ptr<TStringList> GroupList;
    std::unique_ptr<TStringList> FnmList;
    bool Modified = false;
    // Every change to the list and the group list, for Undo; Modified follows it.
    TEditHistory History;
    TFindKind LastFind = TFindKind::fkNone;
    bool FnmIgnoreCase = true;
    bool TxtIgnoreCase = true;
    std::string LastFnm;
    std::string LastGrp;
    std::string LastTxt;
    std::unique_ptr<TFont> GrpListFont;

    // Life of the window (QivaMainStartupShutdown.cpp)
    void FormCreate() override;
    // Opens the catalog FormCreate left to the reading ahead, if any; as FormCreate, leaves
    // an unread one remembered apart and throws what reading it threw.
    void LoadPendingCatalog();
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose() override;
    void FormDestroy() override;
    void AppIdle(bool& done);

    // The session's end (QivaMainSessionEnd.cpp): asked as Exit asks where the session lets
    // the program ask; otherwise unsaved changes go to a recovery copy first.
    bool FormQueryEndSession(bool canAsk) override;
    // The catalog and its groups written beside it under a name of their own (in the home
    // folder when the catalog has no name or its folder takes no file). The path written,
    // or empty when no copy could be written.
    std::string KeepRecoveryCopy();

    // View and command states (QivaMainViewStates.cpp)
    void ApplySettings();
    void UpdateToolbar();
    bool CanChange();
    bool CanDelete();
    bool CanFind();
    bool CanFindAgain();
    std::int16_t MinWidth();
    std::int16_t MinHeight();
    void WMGetMinMaxInfo(TMinMaxInfo& info) override;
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

    // Help (QivaMainHelp.cpp)
    void MnuHelpClick(TComponent* Sender);
    void MnuHelpAboutClick(TComponent* Sender);

    // Catalog files (QivaMainCatalogFiles.cpp)
    void MnuFileNewDosClick(TComponent* Sender);
    void MnuFileNewLngClick(TComponent* Sender);
    void MnuFileOpenClick(TComponent* Sender);
    void MnuFileSaveClick(TComponent* Sender);
    void MnuFileSaveAsClick(TComponent* Sender);
    void MnuFileExitClick(TComponent* Sender);
    // File errors leave these as exceptions, for the dispatch point to show; the results say
    // what the user chose. True: go on (no changes, No, or a save that went through).
    bool AskSaveChanges();
    void NewCatalog(std::uint8_t kind);
    // Reads the catalog at path, with its group file, as a catalog of the given kind. A
    // catalog or group file that is there but cannot be read fails before anything changes;
    // past that the catalog shown is the new one, its name and kind kept even when its file
    // fails, so that the next save creates it. The view follows on every path. False for an
    // empty path, which reads nothing.
    bool LoadCatalog(const std::string& path, std::uint8_t kind);
    // True when written; false when the user stopped it (the save dialog cancelled, the
    // truncation declined) or there is no name to write under.
    bool SaveCatalog();
    bool SaveCatalogAs();
    bool WriteCatalog();
    // The group file and the catalog in file-name order under path; the state stays as it is.
    // What was written, the catalog's and the group file's.
    std::pair<platform::TFileStamp, platform::TFileStamp>
    WriteCatalogFiles(const std::string& path, platform::TReplace mode = platform::TReplace::Any);
    // ready: the save in group order, made ready before (WriteCatalogFiles makes it while
    // the group file is written); without it, made here.
    platform::TFileStamp WriteCatalogLines(const std::string& path, platform::TReplace mode,
                                           TFileNameOrderSave* ready = nullptr);
    void ConvertCatalog(std::uint8_t kind);
    bool ConvertWritingCatalog(std::uint8_t kind, const std::string& previousName);
    // True when a group file was there and read; stamp, when given, gets what was read (or
    // that there was none).
    bool LoadGroups(const std::string& catalogPath, platform::TFileStamp* stamp = nullptr);
    platform::TFileStamp SaveGroups(const std::string& catalogPath,
                                    platform::TReplace mode = platform::TReplace::Any);
    // The group file beside a catalog: its extension replaced by ".qvg"; when no file has
    // that exact name, the one whose name differs from it only in letter case.
    std::string GroupFileName(const std::string& catalogPath) const;

    // Display order (QivaMainDisplayOrder.cpp)
    void SetDisplayOrder(bool byGroup);
    void MnuOptionsGrpOrderClick(TComponent* Sender);
    void PopHdrFnmOrderClick(TComponent* Sender);
    void PopHdrGrpOrderClick(TComponent* Sender);
    void PopMnuHeaderPopup(TComponent* Sender);

    // Entry editing (QivaMainEntryEditing.cpp)
    void MnuEditAddClick(TComponent* Sender);
    void MnuEditChangeClick(TComponent* Sender);
    void MnuEditDeleteClick(TComponent* Sender);
    void MnuEditGrpListClick(TComponent* Sender);

    // Find commands (QivaMainFind.cpp)
    void MnuSearchFindFnmClick(TComponent* Sender);
    void MnuSearchFindGrpClick(TComponent* Sender);
    void MnuSearchFindTxtClick(TComponent* Sender);
    void MnuSearchFindAgainClick(TComponent* Sender);

    // Beyond the design (QivaMainExtras.cpp)
    void MnuToolsClick(TComponent* Sender);
    void MnuToolsAddFolderClick(TComponent* Sender);
    void MnuToolsImportDescClick(TComponent* Sender);
    void MnuToolsExportDescClick(TComponent* Sender);
    void MnuToolsExportCsvClick(TComponent* Sender);
    void ListBoxDropFiles(const std::vector<std::string>& paths);
    // Add with a name offered, as a dropped file gives it: one the kind cannot hold whole
    // must be edited before OK takes it.
    void AddEntry(const TCheckedText& offered);
    std::unique_ptr<TMainExtras> Extras;

    // Undo, Redo and the commands on many rows (QivaMainHistory.cpp)
    void MnuEditUndoClick(TComponent* Sender);
    void MnuEditRedoClick(TComponent* Sender);
    void MnuToolsSelectAllClick(TComponent* Sender);
    void MnuToolsSetGroupClick(TComponent* Sender);
    void MnuToolsCopyClick(TComponent* Sender);
    // Makes the change as one step of the history; the rows that hold the lines it added.
    std::vector<int> ApplyEdit(const TCatalogEdit& edit);
    // Forgets every step, saying why in the Undo item while nothing is left to undo: after
    // the catalog was read anew from disk, or changed on every line. Modified stays as it is.
    void EndHistory(const std::string& reason = {});
    // The Undo and Redo items' captions and states, after every change of the history.
    void UpdateUndoItems();
    // With several rows selected, Delete asks once and takes them all in one step.
    bool DeleteSelectedRows();
    void ShowSelectionCount();
    // What a screen reader tells of the list and the header (QivaMainAccessibility.cpp).
    void NameForScreenReaders();

    // The filter bar (QivaMainFilter.cpp): the list shows the entries that match what is
    // typed, until the next keystroke leaving those that commands added or changed.
    void MnuToolsFilterClick(TComponent* Sender);
    void ApplyFilter();
    // Esc in the bar: every entry shown again, the focus on the list.
    void ClearFilter();
    // The drop-down's groups and the status bar's count, after every command.
    void UpdateFilterBar();
    // The fields moved (another order or kind): the filter looks at the lines again.
    void FilterAgain();
    std::unique_ptr<TMainFilter> Filter;
    // Compare with folder (QivaMainCompare.cpp).
    void MnuToolsCompareClick(TComponent* Sender);

    // Files changed on disk by others (QivaMainDiskWatch.cpp). The stamps of what was read
    // or written under path; forgotten when the catalog shown has no file of its own. True
    // when another window has the catalog open too.
    bool RememberFiles(const std::string& path, const platform::TFileStamp& catalog,
                       const platform::TFileStamp& groups);
    // Tells the user, after an open, that another window has the catalog open too.
    void TellOpenElsewhere(const std::string& path);
    void ForgetFiles();
    // Before a save writes the catalog's files over: when another has written them since,
    // the user chooses. True: go on with the save.
    bool AskIfChangedOnDisk();
    // The watch saw a change: reloaded at once when nothing unsaved would be lost.
    void FilesChangedOnDisk();
    // Reads the catalog's files again, keeping the selected entry where it is still there.
    void ReloadCatalog();
    std::unique_ptr<TCatalogOnDisk> OnDisk;

    // The layout tells the window (QivaMainViewStates.cpp)
    void FileDialogDefaults(const std::string& defaultExt, int filterIndex) override;
    void HeaderCaption(const std::string& caption) override;

private:
    // The pieces of the window's construction (QivaMain.cpp).
    void NameAllComponents();
    void BuildMenus();
    void LayOutControls();
    void SetUpDialogs();
    void ConnectCommands();
    void PrepareNameField(TEntryForm& form);
    std::string DialogLine(TEntryForm& form);
    bool LineExists(const std::string& line);
    // The first row from start on that matches, or -1.
    int FindRow(int start, const TRowSearch& search);
    void FindAgain(const std::string& message, const TRowSearch& search);
    void AddPicks(TPickMode mode, const std::string& source, std::vector<TFilePick> picks);
};

extern TMainWnd* MainWnd;

// An entry as the Undo item names it: its name without trailing blanks.
std::string EntryName(const std::string& line);

} // namespace qiva
