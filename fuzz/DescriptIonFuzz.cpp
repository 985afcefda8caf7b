// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the descript.ion reader and merger, in memory: any file reads or is
// refused as no description file, writes back byte for byte in its encoding, and takes a new
// description so that reading it again finds it, in the same encoding.
#include "core/DescriptIon.h"
#include "core/FileNames.h"
#include "core/QivaGlob.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Parses the input, checks that it writes back unchanged and that its lines and picks are well
// formed, then merges one description made from the input itself and parses the result again. A
// broken rule aborts, which the fuzzer records as a crash.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Strips blanks and tabs only, and returns a view into the caller's text; a text of nothing else
// comes back empty.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool HasByteAbove127(const qiva::TDescriptIon& file) {
    for (const qiva::TDescriptLine& line : file.Lines)
        for (const char c : line.Text)
            if (static_cast<unsigned char>(c) >= 0x80)
                return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qiva::TDescriptIon file;
    try {
        file = qiva::ParseDescriptIon(bytes);
    } catch (const qiva::ENotDescriptIon&) {
        const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
        Check(utf16 || bytes.find('\0') != std::string_view::npos);
        return 0;
    }
    Check(qiva::DescriptIonBytes(file) == bytes);
    for (const qiva::TDescriptLine& line : file.Lines) {
        Check(line.Text.find_first_of("\r\n") == std::string::npos);
        if (line.IsEntry)
            Check(line.NameEnd <= line.DscBegin && line.DscBegin <= line.DscEnd &&
                  line.DscEnd <= line.Text.size() && !line.Name.empty());
    }
    for (const std::uint8_t kind : {qiva::ctDos, qiva::ctLong})
        for (const qiva::TFilePick& pick : qiva::DescriptIonPicks(file, kind)) {
            for (const char c : pick.Name.Text + pick.Dsc.Text)
                Check(static_cast<unsigned char>(c) >= 32 && c != 127);
            Check(((pick.Name.Flags & qiva::nfTooLong) != 0) ==
                  (pick.Name.Text.size() > std::size_t(qiva::NameColumnWidth(kind))));
        }

    // The last line's bytes as a file name and its first line's as a description.
    if (file.Lines.size() < 2)
        return 0;
    const std::string name = file.Lines.back().Text;
    const std::string dsc(Trimmed(file.Lines.front().Text));
    const qiva::TMergeResult result = qiva::MergeDescriptions(file, {{name, dsc}});
    Check(result.Added + result.Changed + result.Unchanged + int(result.Unwritable.size()) == 1);
    const qiva::TDescriptIon again = qiva::ParseDescriptIon(qiva::DescriptIonBytes(file));
    Check(again.Lines.size() == file.Lines.size());
    // A UTF-8 file without a mark whose last bytes above 127 a change took away reads as
    // ASCII, the same in either encoding.
    Check(again.Code == file.Code ||
          (file.Code == qiva::TDescriptCode::dcUtf8 &&
           again.Code == qiva::TDescriptCode::dcWin1252 && !HasByteAbove127(again)));
    if (!result.Unwritable.empty())
        return 0;
    const std::string coded = file.Unicode() ? name : qiva::Utf8ToWin1252(name).Text;
    const std::string written = file.Unicode() ? qiva::Win1252ToUtf8(dsc) : dsc;
    // The last line of the name, which the readers take, holds the description.
    const qiva::TDescriptLine* last = nullptr;
    for (const qiva::TDescriptLine& line : again.Lines)
        if (line.IsEntry && line.Name == coded)
            last = &line;
    Check(last && last->Description() == written);
    return 0;
}
