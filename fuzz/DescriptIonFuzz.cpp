// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the descript.ion reader and merger, in memory: any file reads,
// writes back byte for byte, and takes a new description so that reading it again finds it.
#include "core/DescriptIon.h"
#include "core/QivaGlob.h"
#include "platform/base/TextCompare.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qiva::TDescriptIon file = qiva::ParseDescriptIon(bytes);
    Check(qiva::DescriptIonBytes(file) == bytes);
    for (const qiva::TDescriptLine& line : file.Lines) {
        Check(line.Text.find_first_of("\r\n") == std::string::npos);
        // The offsets must be in order and within the text, or cutting the name and description
        // out of the line would go wrong.
        if (line.IsEntry)
            Check(line.NameEnd <= line.DscBegin && line.DscBegin <= line.DscEnd &&
                  line.DscEnd <= line.Text.size() && !line.Name.empty());
    }
    for (const std::uint8_t kind : {qiva::ctDos, qiva::ctLong})
        for (const qiva::TFilePick& pick : qiva::DescriptIonPicks(file, kind)) {
            // The cast matters where char is signed: a byte such as 0xE9 would otherwise be
            // negative and fail the test.
            for (const char c : pick.Name.Text + pick.Dsc.Text)
                Check(static_cast<unsigned char>(c) >= 32 && c != 127);
            Check(((pick.Name.Flags & qiva::nfTooLong) != 0) ==
                  (pick.Name.Text.size() > std::size_t(qiva::NameColumnWidth(kind))));
        }

    // The last line's bytes as a file name and its first line's as a description.
    if (file.Lines.size() < 2)
        return 0;
    // Both are copied before the merge, which may alter the lines they come from.
    const std::string name = file.Lines.back().Text;
    const std::string dsc(Trimmed(file.Lines.front().Text));
    const qiva::TMergeResult result = qiva::MergeDescriptions(file, {{name, dsc}});
    // One description was offered, so exactly one outcome must be counted.
    Check(result.Added + result.Changed + result.Unchanged + int(result.Unwritable.size()) == 1);
    const qiva::TDescriptIon again = qiva::ParseDescriptIon(qiva::DescriptIonBytes(file));
    // The merge must not write anything that reads back as an extra line or in another encoding.
    Check(again.Utf8 == file.Utf8 && again.Lines.size() == file.Lines.size());
    if (!result.Unwritable.empty())
        return 0;
    // The name starts as UTF-8 and the description as Windows-1252, so each file encoding needs
    // just one of them converted.
    const std::string coded = file.Utf8 ? name : qiva::Utf8ToWin1252(name).Text;
    const std::string written = file.Utf8 ? qiva::Win1252ToUtf8(dsc) : dsc;
    bool found = false;
    // Names match without regard to letter case, but the description must be exact.
    for (const qiva::TDescriptLine& line : again.Lines)
        found = found || (line.IsEntry && platform::CompareText(line.Name, coded) == 0 &&
                          line.Description() == written);
    Check(found);
    return 0;
}
