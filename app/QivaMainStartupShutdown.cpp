// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's life: creation, showing, the close question, closing, destruction.
#include "app/QivaMain.h"

#include "app/CommandLine.h"
#include "app/ErrorBox.h"
#include "dialogs/QivaGLst.h"
#include "platform/base/EarlyLines.h"
#include "platform/ui/Application.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace qiva {

using platform::Application;
using platform::DefaultFont;
using platform::HELP_QUIT;
using platform::TStringList;

namespace {

const char* const CatalogFilter =
    "DOS name cat (*.qvc)|*.qvc|Long name cat (*.qve)|*.qve|All files (*.*)|*.*";

bool NotThere(const std::string& path) {
    std::error_code unknown;
    return !std::filesystem::exists(path, unknown) && !unknown;
}

} // namespace

void TMainWnd::FormCreate() {
    const std::string exe = Application.ExeName();
    SetProgName(ProgName(exe));
    SetIniFileName(SettingsFileFor(exe));
    GroupList = std::make_unique<TStringList>();
    FnmList = std::make_unique<TStringList>();
    GrpListFont = std::make_unique<TFont>(DefaultFont());
    GrpListFontSource = GrpListFont.get();
    Settings = DefaultSettings;
    BindSettings(&Settings);
    SetLayoutListener(this);

    TFont listFont = ListBox.Font();
    ReadSettings(Settings, listFont, *GrpListFont);
    SetTop(Settings.Top);
    SetLeft(Settings.Left);
    SetHeight(Settings.Height);
    SetWidth(Settings.Width);
    UseStartupCatalog(Settings);
    ListBox.SetFont(listFont);
    Header.SetFont(listFont);

    DlgFileOpen.Filter = CatalogFilter;
    DlgFileSave.Filter = CatalogFilter;
    SetCatType(Settings.CatType);

    Modified = false;
    LastFind = TFindKind::fkNone;
    LastFnm.clear();
    LastGrp.clear();
    LastTxt.clear();
    FnmIgnoreCase = true;
    TxtIgnoreCase = true;

    const auto installIdle = [this] { Application.OnIdle = [this](bool& done) { AppIdle(done); }; };
    // The stored name is the catalog's only once it is read far enough: one that cannot be
    // read leaves no name a save could write over, and is remembered apart for the next start.
    const std::string stored = std::exchange(Settings.FileName, std::string());
    UnreadCatalogName.clear();
    try {
        // A name given on the command line that is not there yet, in a folder that is: a new
        // catalog of that name, which the first save creates.
        const std::string folder = stored.substr(0, stored.rfind('/') + 1);
        if (!stored.empty() && stored == StartupCatalog() && NotThere(stored) &&
            NotThere(GroupFileName(stored)) && !folder.empty() && !NotThere(folder)) {
            Settings.FileName = stored;
            ApplySettings();
        } else if (platform::ReadingAhead(stored)) {
            PendingCatalogName = stored;
        } else
            LoadCatalog(stored, Settings.CatType);
    } catch (...) {
        if (Settings.FileName.empty())
            UnreadCatalogName = stored;
        // The group list dialog's buttons are served all the same.
        installIdle();
        throw;
    }
    installIdle();
}

void TMainWnd::LoadPendingCatalog() {
    if (PendingCatalogName.empty())
        return;
    const std::string stored = PendingCatalogName;
    try {
        LoadCatalog(stored, Settings.CatType);
    } catch (...) {
        if (Settings.FileName.empty())
            UnreadCatalogName = stored;
        PendingCatalogName.clear();
        throw;
    }
    PendingCatalogName.clear();
}

std::string TMainWnd::RememberedCatalogName() const {
    if (!PendingCatalogName.empty())
        return PendingCatalogName;
    return Settings.FileName.empty() ? UnreadCatalogName : Settings.FileName;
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
    TSettings remembered = Settings;
    remembered.FileName = RememberedCatalogName();
    // The session may end while the box about an unreadable catalog holds up the start,
    // before the group list's form exists: its font is then still the one read. The window
    // closes all the same.
    try {
        WriteSettings(remembered, bounds, ListBox.Font(),
                      DlgGrpLst ? DlgGrpLst->GrpList.Font() : *GrpListFont);
    } catch (const std::exception& e) {
        ShowFileError(e.what());
    }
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

} // namespace qiva
