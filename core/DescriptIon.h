// SPDX-License-Identifier: GPL-3.0-or-later
// descript.ion, the description file that file managers and command shells keep in a
// folder: one line per file, its name (in double quotes when it holds a blank), a blank,
// the description. Text after a Ctrl+D byte belongs to other programs and is kept as it
// stands. Only a blank ends a name: file managers take a tab as part of it.
//
// The encoding is the one the file managers of today tell by: a UTF-8 byte order mark, a
// UTF-16LE or UTF-16BE one, else UTF-8 when the text (Ctrl+D areas aside) is well-formed
// UTF-8 with bytes above 127, else Windows-1252, as DOS-era tools wrote it. A file is
// written back in the encoding it was read in.
//
// Reading keeps every line with its own line end (CR LF, LF or CR), so a file written back
// differs only in the lines whose descriptions changed and the lines added at its end.
#pragma once

#include "core/FilePicks.h"
#include "core/FolderFiles.h"
#include "platform/base/StringList.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qiva {

enum class TDescriptCode : std::uint8_t {
    dcWin1252, // no mark
    dcUtf8,    // no mark
    dcUtf8Bom,
    dcUtf16Le, // always with the mark
    dcUtf16Be,
};

// "Windows-1252", "UTF-8", "UTF-8 with BOM", "UTF-16LE", "UTF-16BE".
std::string DescriptCodeName(TDescriptCode code);

struct TDescriptLine {
    // The line without its end (and without the file's mark): Windows-1252 bytes in a
    // Windows-1252 file, UTF-8 in any other.
    std::string Text;
    std::string End; // "\r\n", "\n", "\r", or empty for a last line without one
    bool IsEntry = false;
    std::string Name;         // unquoted, in the code of Text
    std::size_t NameEnd = 0;  // where the name field ends in Text, closing quote included
    std::size_t DscBegin = 0; // the description: [DscBegin, DscEnd) of Text, before any
    std::size_t DscEnd = 0;   // Ctrl+D, trailing blanks left out

    std::string_view Description() const {
        return std::string_view(Text).substr(DscBegin, DscEnd - DscBegin);
    }
};

struct TDescriptIon {
    // How the file is written; a new one takes the encoding the user chose.
    TDescriptCode Code = TDescriptCode::dcUtf8Bom;
    std::string Eol = "\r\n"; // for lines added: the first line end the file uses
    std::vector<TDescriptLine> Lines;

    bool Unicode() const { return Code != TDescriptCode::dcWin1252; }
};

// Bytes that no description file holds: a NUL byte outside UTF-16 (binary files have them,
// text files never), or UTF-16 that does not decode. The message says which.
class ENotDescriptIon : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ENotDescriptIon.
TDescriptIon ParseDescriptIon(std::string_view bytes);
std::string DescriptIonBytes(const TDescriptIon& file);

// Throws EFOpenError when the file cannot be opened or is no regular file, EReadError when
// reading fails, EFileError when it is no description file.
TDescriptIon ReadDescriptIon(const std::string& path);
// Replaces the file whole and atomically; throws EFCreateError or EWriteError.
void WriteDescriptIon(const std::string& path, const TDescriptIon& file);

// The described files as a catalog of the kind would take them, in the file's order; a line
// that a later line of the same name hides from the readers is left out.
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
    // carry, control characters, characters its encoding lacks, or Windows-1252 bytes that
    // would make the file read as UTF-8); nothing is written for them.
    std::vector<std::string> Unwritable;
};

// Gives each file its description as the readers look it up: the last line that names it
// exactly; else the last line whose name differs only in letter case (as the DOS-era
// platforms do not tell them apart) that no other file of the folder names exactly and no
// other file claimed, which then takes the file's own spelling. The line keeps its Ctrl+D
// area; earlier lines of the same name stay as they are. A file without a line gets one at
// the end. folderFiles: the names of all the folder's files, described or not.
// Whether an export must ask for the encoding to write: the file holds no byte at all (as a
// new one), or tells no encoding (no mark, no byte above 127) while the descriptions bring
// characters beyond ASCII.
bool AsksForEncoding(const TDescriptIon& file, const std::vector<TFileDescription>& wanted);

TMergeResult MergeDescriptions(TDescriptIon& file, const std::vector<TFileDescription>& wanted,
                               const std::vector<std::string>& folderFiles = {});

} // namespace qiva
