// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own Save and closing, run offscreen with a scripted user, for tests that
// need a process of its own: one that runs as another user, or one that is killed.
//
//   qiva_save_driver FOLDER CATALOG [--no-unnamed] [--add] [--save] [--close] [--loop N]
//   qiva_save_driver --own-place CATALOG [options]
//
// FOLDER holds the program's settings file; with --own-place the program's own rule finds
// it. CATALOG is opened as the user opens it.
//   --no-unnamed  the file system has no unnamed temporary files
//   --add         adds an entry and a group, as editing does
//   --save        chooses Save
//   --close       closes the main window, which writes the settings file
//   --loop N      prints "ready", then saves N times (0: until killed), each time adding
//                 the entry and group that are not there or deleting the ones that are, so
//                 that the files go back and forth between two contents
// First "settings <path>" and "remembered <the catalog the settings named>" are printed;
// then every box shown as "box error <text>" (or "box other <text>"), then "modified 0" or
// "modified 1". The question at closing is answered No.
#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "platform/base/SafeWrite.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedUser.h"
#include "tests/support/HelpRecorder.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace qiva;
using namespace platform;

namespace {

const std::string AddedLine = "ZZADDED  NEW      an entry that comes and goes";

// The settings file in the folder given, as the program's rule puts it beside the program.
class TFolderSettings : public TSettingsPlace {
public:
    std::string Folder;
    std::string SettingsFile(const std::string&) const override { return Folder + "/qiva.INI"; }
};

class TDriverUser : public TScriptedUser {
public:
    std::string Catalog;
    int AnswerModal(TForm&) override { return mrCancel; }
    int MessageBox(const TMessageBox& box) override {
        const bool error = box.Type == TMsgDlgType::mtError;
        std::printf("box %s %s\n", error ? "error" : "other", box.Text.c_str());
        std::fflush(stdout);
        // "Save changes?" at closing is answered No.
        return box.Type == TMsgDlgType::mtConfirmation ? mrNo : mrOk;
    }
    bool FileDialog(TFileDialog& dialog) override {
        dialog.FileName = Catalog;
        return true;
    }
    bool FontDialog(TFontDialog&) override { return false; }
    bool FolderDialog(TFolderDialog&) override { return false; }
};

void Toggle(TMainWnd& main) {
    const int at = main.ListBox.IndexOf(AddedLine);
    if (at >= 0)
        main.ListBox.Delete(at);
    else
        main.ListBox.Add(AddedLine);
    int group = 0;
    if (main.GroupList->Find("NEW", group))
        main.GroupList->Delete(group);
    else
        main.GroupList->Add("NEW");
    main.Modified = true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER CATALOG [options]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    TDriverUser user;
    user.Catalog = argv[2];
    bool add = false, save = false, close = false, loop = false;
    long rounds = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-unnamed")
            SetFaultHook(
                [](TSysCall call) { return call == TSysCall::OpenUnnamed ? EOPNOTSUPP : 0; });
        else if (arg == "--add")
            add = true;
        else if (arg == "--save")
            save = true;
        else if (arg == "--close")
            close = true;
        else if (arg == "--loop" && i + 1 < argc) {
            loop = true;
            rounds = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 2;
        }
    }

    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Made here, as the GUI tests make theirs, so it goes before the framework's objects.
    QApplication app(argc, argv);
    testkit::THelpRecorder help;
    TFolderSettings place;
    place.Folder = folder;
    if (folder != "--own-place")
        SetSettingsPlace(&place);
    Application.Title = "Scrivello";
    Application.HelpFile = "QIVA.HLP";
    Application.Initialize(argc, argv);
    CreateAllForms();
    TMainWnd& main = *MainWnd;
    std::printf("settings %s\nremembered %s\n", IniFileName().c_str(),
                main.RememberedCatalogName().c_str());
    std::fflush(stdout);
    main.Show();
    main.MnuFileOpen.Click();

    if (add) {
        main.ListBox.Add(AddedLine);
        main.GroupList->Add("NEW");
        main.Modified = true;
    }
    if (save)
        main.MnuFileSave.Click();
    if (loop) {
        std::printf("ready\n");
        std::fflush(stdout);
        for (long i = 0; rounds == 0 || i < rounds; ++i) {
            Toggle(main);
            main.MnuFileSave.Click();
        }
    }
    std::printf("modified %d\n", main.Modified ? 1 : 0);
    if (close)
        main.MnuFileExit.Click();
    std::fflush(stdout);
    Application.DestroyForms();
    return 0;
}
