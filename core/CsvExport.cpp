// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CsvExport.h"

#include "core/FileNames.h"
#include "core/QivaGlob.h"
#include "platform/base/TextFile.h"
#include "text/QivaStr.h"

#include <functional>
#include <string_view>
#include <vector>

namespace qiva {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr std::size_t ChunkSize = 1 << 20;

std::string Field(const std::string& win1252) {
    return Win1252ToUtf8(StrTrimTrail(StrTrimLead(win1252)));
}

void AppendRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.push_back(',');
        const std::string& f = fields[i];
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

void Produce(const platform::TSortedLines& lines,
             const std::function<void(std::string_view)>& put) {
    std::string chunk(Bom);
    AppendRecord(chunk, {"Name", "Group", "Description"});
    std::vector<std::string> fields(3);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        fields[0] = Field(LineFnm(line));
        fields[1] = Field(LineGrp(line));
        fields[2] = Field(LineDsc(line));
        AppendRecord(chunk, fields);
        if (chunk.size() >= ChunkSize) {
            put(chunk);
            chunk.clear();
        }
    }
    put(chunk);
}

} // namespace

void WriteCatalogCsv(const std::string& path, const platform::TSortedLines& lines) {
    platform::ReplaceFileAtomically(
        path, [&lines](const std::function<void(std::string_view)>& put) { Produce(lines, put); });
}

} // namespace qiva
