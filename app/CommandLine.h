// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: a catalog to open at start-up in place of the last one, and --help and
// --version, answered before any window exists, as is a line the program cannot use.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qiva {

struct TSettings;

struct TCommandLine {
    enum class TAction { Run, Help, Version, Fail };
    TAction Action = TAction::Run;
    // Run: the catalog named, as given; empty for the last one.
    std::string Catalog;
    // Fail: what is wrong.
    std::string Error;
};

// The arguments after the program's name, before Qt has seen them: Qt's own options and
// their values are passed over, so that a line the program cannot use is told without a
// display. --help or --version before "--" wins over what else is there.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// Prints what Help, Version or Fail call for and returns the program's exit status.
int AnswerCommandLine(const TCommandLine& line, std::ostream& out, std::ostream& err);

// A path made absolute against the folder `cwd`, without its "." steps; ".." is kept, since
// through a symbolic link it is not the folder the text suggests.
std::string AbsolutePath(const std::string& path, const std::string& cwd);

// The catalog named on the command line, as an absolute path, so the settings remember a
// name that works from any folder. Empty: none.
void SetStartupCatalog(const std::string& path);
const std::string& StartupCatalog();
// Puts the startup catalog, if any, into the settings just read, in place of the last
// catalog, with the kind its extension gives as Open takes it; the display order stays.
void UseStartupCatalog(TSettings& settings);
// The catalog start-up will read, as far as it can be told before any window exists: the
// startup catalog, or else the one the settings file of the program at programPath names.
std::string CatalogReadFirst(const std::string& programPath);

} // namespace qiva
