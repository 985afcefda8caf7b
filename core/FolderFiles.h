// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a real folder: what Add from folder lists and what export describes.
#pragma once

#include "platform/base/FileErrors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qiva {

struct TFolderFile {
    std::string Name; // the file system's bytes, no folder
    std::string Path; // the folder and the name
    std::uint64_t Size = 0;
    std::int64_t Modified = 0; // seconds since 1970, UTC
};

// The description file that file managers keep in a folder; it describes the others and is
// not listed among them.
inline constexpr const char* DescriptIonName = "descript.ion";
bool IsDescriptIonName(const std::string& name);

// A folder whose names can be read but that may not be entered (read permission without
// search permission): none of its files can be looked at.
class EFolderNotEntered : public platform::EFileError {
public:
    explicit EFolderNotEntered(const std::string& folder)
        : EFileError("The folder " + folder +
                     " can be read but not entered, so its files cannot be looked at.") {}
};

// The regular files of the folder (links to regular files included; subfolders, devices and
// the folder's descript.ion left out), sorted by name in the catalog's order, equal names
// by their bytes. Throws EFOpenError when the folder cannot be opened, EFolderNotEntered,
// EReadError when reading it fails.
std::vector<TFolderFile> ListFolderFiles(const std::string& folder);

// What given paths held besides regular files.
struct TLeftOut {
    int Folders = 0;
    int Others = 0; // devices, FIFOs, sockets, paths that do not exist
};

// The paths that name regular files, in the same order as ListFolderFiles; others are left out
// and counted in leftOut.
std::vector<TFolderFile> FilesOfPaths(const std::vector<std::string>& paths,
                                      TLeftOut* leftOut = nullptr);

// "2024-03-01 14:05" in local time.
std::string FileDateText(std::int64_t modified);

} // namespace qiva
