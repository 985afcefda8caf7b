// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh program for every test: all its forms created as the program creates them, a
// scripted user installed before them, and everything destroyed afterwards.
#pragma once

#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "platform/ui/Application.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/Script.h"
#include "tests/support/Widgets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qiva::testing {

using namespace platform;
using namespace testkit;

// The program's rule for its settings file, applied in the test's own folder: no test sees
// what another remembered.
class TFolderSettings : public TSettingsPlace {
public:
    std::string Folder;
    std::string SettingsFile(const std::string& programPath) const override {
        return IniFileName(Folder + "/" + programPath.substr(programPath.rfind('/') + 1));
    }
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.Title = "Scrivello";
        Application.HelpFile = "QIVA.HLP";
        static int argc = 0;
        Application.Initialize(argc, nullptr);
        char pattern[] = "/tmp/qiva-test-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        settingsPlace_.Folder = dir_;
        SetSettingsPlace(&settingsPlace_);
        BeforeCreation();
        CreateAllForms();
        help.Calls.clear();
    }

    // Runs before the forms are created, e.g. to write a settings file.
    virtual void BeforeCreation() {}

    void TearDown() override {
        Application.DestroyForms();
        ForgetAllForms();
        EXPECT_TRUE(script.Failures.empty()) << ::testing::PrintToString(script.Failures);
        EXPECT_TRUE(script.Done()) << "the script has steps left";
        SetSettingsPlace(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    TMainWnd& Main() { return *MainWnd; }

    // A path in this test's own folder.
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> ListLines() {
        std::vector<std::string> lines;
        for (int i = 0; i < Main().ListBox.Count(); ++i)
            lines.push_back(Main().ListBox.Items(i));
        return lines;
    }

    TScript script;
    THelpRecorder help;

private:
    std::string dir_;
    TFolderSettings settingsPlace_;
};

} // namespace qiva::testing
