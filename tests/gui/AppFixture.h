// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh program for every test: all twelve forms created as the program creates them, a
// scripted user installed before them, and everything destroyed afterwards.
#pragma once

#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qiva::testing {

using namespace platform;

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.Title = "Scrivello";
        Application.HelpFile = "QIVA.HLP";
        Application.HelpEngineEnabled = false;
        static int argc = 0;
        Application.Initialize(argc, nullptr);
        char pattern[] = "/tmp/qiva-test-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        // The program's own name, in this test's folder: its settings file goes there, so no
        // test sees what another remembered.
        const std::string real = Application.ExeName();
        Application.ProgramPath = Path(real.substr(real.rfind('/') + 1));
        BeforeCreation();
        CreateAllForms();
        Application.ClearHelpCalls();
    }

    // Runs before the forms are created, e.g. to write a settings file.
    virtual void BeforeCreation() {}

    void TearDown() override {
        Application.DestroyForms();
        ForgetAllForms();
        EXPECT_TRUE(script.Failures.empty()) << ::testing::PrintToString(script.Failures);
        EXPECT_TRUE(script.Done()) << "the script has steps left";
        Application.ProgramPath.clear();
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

private:
    std::string dir_;
};

} // namespace qiva::testing
