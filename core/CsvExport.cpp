// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CsvExport.h"

#include "core/FileNames.h"
#include "core/QivaGlob.h"
#include "platform/base/TextFile.h"
#include "platform/base/Win1252.h"
#include "text/QivaStr.h"

namespace qiva {

namespace {

// The UTF-8 byte order mark, by which spreadsheet programs can tell the encoding.
constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr std::size_t ChunkSize = 1 << 20;

// Control bytes become their visible pictures, 0x0D for instance U+240D, while a tab stays. A byte
// whose code still falls in 0x80 to 0x9F has no character to show and becomes U+FFFD.
char32_t Shown(unsigned char byte) {
    if (byte == '\t')
        return byte;
    if (byte < 32)
        return 0x2400 + byte;
    if (byte == 127)
        return 0x2421;
    const char32_t code = platform::Win1252ToUnicode(byte);
    return code >= 0x80 && code <= 0x9F ? 0xFFFD : code;
}

// Trims first, so that replaced counts only bytes that reach the file.
std::string Field(const std::string& win1252, int& replaced) {
    return CsvText(StrTrimTrail(StrTrimLead(win1252)), replaced);
}

void AppendRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.push_back(',');
        const std::string& f = fields[i];
        // Only a field holding a comma, quote or line break is quoted, with inner quotes doubled:
        // a"b becomes "a""b".
        if (f.find_first_of(",\"\r\n") == std::string::npos) {
            out += f;
            continue;
        }
        out.push_back('"');
        for (const char c : f) {
            if (c == '"')
                out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out += "\r\n";
}

int Produce(const platform::TSortedLines& lines, const std::function<void(std::string_view)>& put) {
    int replaced = 0;
    std::string chunk(Bom);
    AppendRecord(chunk, {"Name", "Group", "Description"});
    std::vector<std::string> fields(3);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        fields[0] = Field(LineFnm(line), replaced);
        fields[1] = Field(LineGrp(line), replaced);
        fields[2] = Field(LineDsc(line), replaced);
        AppendRecord(chunk, fields);
        // Tested after a whole record, so a chunk may run past ChunkSize but never splits a
        // record.
        if (chunk.size() >= ChunkSize) {
            put(chunk);
            chunk.clear();
        }
    }
    // Hands over the rest; for an empty catalog that is the mark and the header line.
    put(chunk);
    return replaced;
}

} // namespace

// Adds to replaced without resetting it, which lets Produce total all fields in one counter; the
// caller sets it to zero.
std::string CsvText(std::string_view win1252, int& replaced) {
    std::string out;
    out.reserve(win1252.size());
    for (const char c : win1252) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t shown = Shown(byte);
        replaced += shown != platform::Win1252ToUnicode(byte);
        AppendUtf8(out, shown);
    }
    return out;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
    std::string out;
    AppendRecord(out, fields);
    return out;
}

int WriteCatalogCsv(const std::string& path, const platform::TSortedLines& lines) {
    int replaced = 0;
    platform::ReplaceFileAtomically(path, [&](const std::function<void(std::string_view)>& put) {
        // The count leaves the callback through the captured variable, as put's side only takes
        // text.
        replaced = Produce(lines, put);
    });
    return replaced;
}

} // namespace qiva
