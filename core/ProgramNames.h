// SPDX-License-Identifier: GPL-3.0-or-later
// The program's name and where its settings file is kept.
#pragma once

#include <string>

namespace qiva {

// The program's base name, upper case, at most 8 characters, from the program file's path.
std::string ProgName(const std::string& programPath);
// The settings file beside the program: its path with the extension replaced by ".INI". The
// whole path is kept; a cut path would name another file.
std::string IniFileName(const std::string& programPath);
// The settings file of the user's own: the same name in the program's folder under the
// user's configuration folder, "~/.config/scrivello/qiva.INI" for the program "qiva".
std::string UserIniFileName(const std::string& programPath);
// The settings file a run keeps: the one beside the program when the user may write it (a
// portable copy, a build folder), else the user's own. An installed program stands in a
// folder the user may not write, and a file root left there is root's.
std::string SettingsFileOf(const std::string& programPath);

// Where a run keeps its settings file. The program's rule is SettingsFileOf(programPath); a
// host that runs the window somewhere else of its own, as each test does in a folder of its
// own, installs a place that says so.
class TSettingsPlace {
public:
    virtual ~TSettingsPlace() = default;
    virtual std::string SettingsFile(const std::string& programPath) const = 0;
};
// nullptr gives the program's rule back.
void SetSettingsPlace(const TSettingsPlace* place);
std::string SettingsFileFor(const std::string& programPath);

// The values derived at start-up; messages begin with ProgName() and ": ".
const std::string& ProgName();
const std::string& IniFileName();
void SetProgName(std::string name);
void SetIniFileName(std::string path);

} // namespace qiva
