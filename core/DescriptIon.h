// SPDX-License-Identifier: GPL-3.0-or-later
// descript.ion, the description file that file managers and command shells keep in a
// folder: one line per file, its name (in double quotes when it holds a blank), a blank,
// the description. Text after a Ctrl+D byte belongs to other programs and is kept as it
// stands. The file is Windows-1252 unless it begins with a UTF-8 byte order mark.
//
// Reading keeps every line with its own line end (CR LF, LF or CR), so a file written back
// differs only in the lines whose descriptions changed and the lines added at its end.
#pragma once

#include "core/FilePicks.h"
#include "core/FolderFiles.h"
#include "platform/base/StringList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qiva {

struct TDescriptLine {
    std::string Text; // the line's bytes without its end (and without the file's BOM)
    std::string End;  // "\r\n", "\n", "\r", or empty for a last line without one
    bool IsEntry = false;
    std::string Name;         // unquoted, in the file's code
    std::size_t NameEnd = 0;  // where the name field ends in Text, closing quote included
    std::size_t DscBegin = 0; // the description: [DscBegin, DscEnd) of Text, before any
    std::size_t DscEnd = 0;   // Ctrl+D, trailing blanks left out

    std::string_view Description() const {
        return std::string_view(Text).substr(DscBegin, DscEnd - DscBegin);
    }
};

struct TDescriptIon {
    bool Utf8 = false;        // a UTF-8 BOM began the file; it is written again
    std::string Eol = "\r\n"; // for lines added: the first line end the file uses
    std::vector<TDescriptLine> Lines;
};

TDescriptIon ParseDescriptIon(std::string_view bytes);
std::string DescriptIonBytes(const TDescriptIon& file);

// Throws EFOpenError when the file cannot be opened or is no regular file, EReadError when
// reading fails.
TDescriptIon ReadDescriptIon(const std::string& path);
// Replaces the file whole and atomically; throws EFCreateError or EWriteError.
void WriteDescriptIon(const std::string& path, const TDescriptIon& file);

// The described files as a catalog of the kind would take them, in the file's order.
std::vector<TFilePick> DescriptIonPicks(const TDescriptIon& file, std::uint8_t kind);

// A description to give a file of the folder.
struct TFileDescription {
    std::string FileName;    // the file system's bytes
    std::string Description; // Windows-1252
};

// What the catalog says about the files: for each file whose name, as the kind stores it,
// is the name of an entry with a description. An entry whose name has the file's exact
// letter case is taken before one that differs only in case; among entries of one name,
// the first in file-name order.
std::vector<TFileDescription> CatalogDescriptions(const std::vector<TFolderFile>& files,
                                                  const platform::TSortedLines& lines,
                                                  std::uint8_t kind, bool byGroup);

struct TMergeResult {
    int Added = 0;
    int Changed = 0;
    int Unchanged = 0;
    // Names or descriptions that the file cannot hold (a double quote that quoting cannot
    // carry, control characters, characters Windows-1252 lacks); nothing is written for them.
    std::vector<std::string> Unwritable;
};

// Gives each file its description: the line that names it exactly, else one whose name
// differs only in letter case (the file's origin platform does not tell them apart) and no
// other file claimed, gets the new description with its Ctrl+D area kept; a file without a
// line gets one at the end.
TMergeResult MergeDescriptions(TDescriptIon& file, const std::vector<TFileDescription>& wanted);

} // namespace qiva
