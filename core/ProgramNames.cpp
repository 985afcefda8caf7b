// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProgramNames.h"

#include "core/CatalogPaths.h"
#include "platform/base/FileSystem.h"
#include "text/QivaStr.h"

#include <utility>

namespace qiva {

namespace {

// Derives the program's short name and the path of its settings file from the program path.
// SettingsFileFor asks the installed place first and otherwise applies the rule of SettingsFileOf.
// The results do not store themselves: the getters without arguments return what the two setters
// last received, and empty strings before that.
std::string TheProgName;
std::string TheIniFileName;
const TSettingsPlace* Place = nullptr;

const char* const SettingsFolderName = "scrivello";

} // namespace

std::string ProgName(const std::string& programPath) {
    const std::string name = programPath.substr(PathNameStart(programPath));
    return StrHead(StrUp(StrBefore(name, ".")), 8);
}

std::string IniFileName(const std::string& programPath) {
    return ChangePathExtension(programPath, ".INI");
}

// The place is not owned and must stay alive while it is installed.
void SetSettingsPlace(const TSettingsPlace* place) {
    Place = place;
}

std::string UserIniFileName(const std::string& programPath) {
    const std::string config = platform::UserConfigFolder();
    if (config.empty())
        return {};
    const std::string beside = IniFileName(programPath);
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole name is taken.
    return config + "/" + SettingsFolderName + "/" + beside.substr(beside.rfind('/') + 1);
}

std::string SettingsFileOf(const std::string& programPath) {
    const std::string beside = IniFileName(programPath);
    if (platform::CanWriteFile(beside))
        return beside;
    const std::string own = UserIniFileName(programPath);
    // With no configuration folder the file beside the program is named even though it cannot be
    // written.
    return own.empty() ? beside : own;
}

std::string SettingsFileFor(const std::string& programPath) {
    return Place ? Place->SettingsFile(programPath) : SettingsFileOf(programPath);
}

const std::string& ProgName() {
    return TheProgName;
}
const std::string& IniFileName() {
    return TheIniFileName;
}
void SetProgName(std::string name) {
    TheProgName = std::move(name);
}
void SetIniFileName(std::string path) {
    TheIniFileName = std::move(path);
}

} // namespace qiva
