// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "core/BuildInfo.h"
#include "core/ProgramNames.h"
#include "core/QivaGlob.h"
#include "platform/base/IniFile.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace qiva {

namespace {

// Turns the arguments into one action and remembers the catalog named for start-up.
// ParseCommandLine works on the strings of ArgumentsOf and prints nothing; AnswerCommandLine does
// the printing and gives the exit status. For a run, SetStartupCatalog keeps the path in
// TheStartupCatalog, which StartupCatalog, UseStartupCatalog and CatalogReadFirst then read, so it
// has to be called before them. An empty string there means that no catalog was named.
std::string TheStartupCatalog;

const char* const Usage = R"(Usage: qiva [OPTION]... [CATALOG]
Keep a catalog of short descriptions of files.

With CATALOG, open that catalog file at start-up in place of the last one. A name
ending in .qve is read as a long name catalog, any other as a DOS name catalog.

  -h, --help     show this help and exit
      --version  show the version and exit
      --         take the next argument as the catalog, even if it starts with -

Qt's own options, such as -platform NAME or -style NAME, are accepted as well.
)";

// Qt's own options, which Qt takes out of the arguments once it starts; the ones before it
// need the display. Qt reads "--name" as "-name" and some as "-name=value" too.
const char* const QtOptionsWithValue[] = {
    "-platform",
    "-platformpluginpath",
    "-platformtheme",
    "-plugin",
    "-qwindowgeometry",
    "-geometry",
    "-qwindowtitle",
    "-title",
    "-qwindowicon",
    "-icon",
    "-session",
    "-style",
    "-stylesheet",
    "-display",
    "-name",
    "-qmljsdebugger",
};
const char* const QtFlags[] = {"-reverse", "-testability", "-widgetcount", "-sync",
                               "-nograb",  "-dograb",      "-qdevel",      "-qdebug"};

// How many arguments from args[i] on are one of Qt's options: 0 for none.
std::size_t QtOptionAt(const std::vector<std::string>& args, std::size_t i) {
    std::string arg = args[i];
    // Drops one dash, so "--style" is compared as "-style"; a bare "--" becomes "-", which matches
    // nothing below.
    if (arg.rfind("--", 0) == 0)
        arg.erase(0, 1);
    for (const char* flag : QtFlags)
        if (arg == flag)
            return 1;
    for (const char* option : QtOptionsWithValue) {
        const std::string name = option;
        if (arg.rfind(name + "=", 0) == 0)
            return 1;
        // An option at the very end has no value to take: 0 leaves it to the caller, which reports
        // it as unknown.
        if (arg == name)
            return i + 1 < args.size() ? 2 : 0;
    }
    return 0;
}

} // namespace

// One pass over the arguments, keeping the first error aside instead of stopping at it, because a
// later --help or --version still wins.
TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    using TAction = TCommandLine::TAction;
    TCommandLine line;
    std::string error;
    bool optionsEnded = false;
    bool named = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded) {
            if (const std::size_t taken = QtOptionAt(args, i)) {
                // The loop adds one itself: with "-style NAME" at index 3, taken is 2, i becomes 4
                // and the next round looks at 5. The value is skipped unread, even if it is
                // "--help".
                i += taken - 1;
                continue;
            }
        }
        // After this a second "--" is a catalog name like any other.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (arg == "--help" || arg == "-h" || arg == "--version")) {
            if (line.Action == TAction::Run)
                line.Action = arg == "--version" ? TAction::Version : TAction::Help;
            continue;
        }
        // Once there is an error, the remaining arguments matter only for --help and --version.
        if (!error.empty())
            continue;
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-')
            error = "unknown option '" + arg + "'";
        else if (!optionsEnded && arg == "-")
            error = "a catalog cannot be read from standard input";
        else if (arg.empty())
            error = "the catalog's name is empty";
        else if (named)
            error = "only one catalog can be opened, not '" + line.Catalog + "' and '" + arg + "'";
        else {
            line.Catalog = arg;
            named = true;
        }
    }
    if (line.Action == TAction::Run && !error.empty()) {
        line.Action = TAction::Fail;
        line.Error = error;
    }
    // A catalog may have been taken before the help option or the error was met; only Run hands
    // one out.
    if (line.Action != TAction::Run)
        line.Catalog.clear();
    return line;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc && argv[i]; ++i)
        args.emplace_back(argv[i]);
    return args;
}

int AnswerCommandLine(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    switch (line.Action) {
    case TCommandLine::TAction::Help:
        out << Usage;
        return 0;
    case TCommandLine::TAction::Version:
        out << "qiva (Scrivello) " << ProgramVersion << "\n"
            << "Copyright (C) 2026 the Scrivello team\n"
               "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n";
        return 0;
    case TCommandLine::TAction::Fail:
        err << "qiva: " << line.Error << "\nTry 'qiva --help' for more information.\n";
        return 2;
    case TCommandLine::TAction::Run:
        break;
    }
    return 0;
}

// Splits at the slashes and joins the steps again. From "/home/u", "./a//../b.qve" gives
// "/home/u/a/../b.qve".
std::string AbsolutePath(const std::string& path, const std::string& cwd) {
    const std::string whole = !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
    std::string result;
    std::size_t start = 0;
    // A path ending in a slash gives one last empty step, which is dropped like the others.
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string step = whole.substr(start, end - start);
        if (!step.empty() && step != ".")
            result += "/" + step;
        start = end + 1;
    }
    // "/" and "/." leave no steps at all.
    return result.empty() ? "/" : result;
}

void SetStartupCatalog(const std::string& path) {
    std::string cwd;
    if (!path.empty() && path[0] != '/') {
        std::error_code error;
        cwd = std::filesystem::current_path(error).string();
        // Without a current folder the name can only be taken as given.
        if (error) {
            TheStartupCatalog = path;
            return;
        }
    }
    // An empty path is stored as it is, since AbsolutePath would turn it into "/".
    TheStartupCatalog = path.empty() ? path : AbsolutePath(path, cwd);
}

const std::string& StartupCatalog() {
    return TheStartupCatalog;
}

void UseStartupCatalog(TSettings& settings) {
    if (TheStartupCatalog.empty())
        return;
    settings.FileName = TheStartupCatalog;
    settings.CatType = CatTypeOfPath(TheStartupCatalog);
}

// The settings file is opened only when no startup catalog is set, and nothing is changed by the
// reading.
std::string CatalogReadFirst(const std::string& programPath) {
    if (!TheStartupCatalog.empty())
        return TheStartupCatalog;
    const platform::TIniFile ini(SettingsFileFor(programPath));
    return CatalogInSettings(ini, DefaultSettings.FileName);
}

} // namespace qiva
