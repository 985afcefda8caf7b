// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RowsCopy.h"

#include "core/CsvExport.h"
#include "core/FileNames.h"
#include "core/QivaGlob.h"
#include "text/QivaStr.h"

namespace qiva {

// Walks the runs once and grows both forms side by side, so the text and the CSV hold the same
// rows in the same order.
TRowsCopy CopyOfRows(const platform::TSortedLines& lines,
                     const std::vector<std::pair<int, int>>& runs) {
    TRowsCopy copy;
    copy.Csv = CsvRecord({"Name", "Group", "Description"});
    const auto field = [](const std::string& text) {
        // Trims while the text is still Windows-1252, then converts.
        return Win1252ToUtf8(StrTrimTrail(StrTrimLead(text)));
    };
    // Both ends count: {2, 4} copies rows 2, 3 and 4.
    for (const auto& [first, last] : runs)
        for (int row = first; row <= last; ++row) {
            const std::string line = lines.Get(row);
            copy.Text += Win1252ToUtf8(StrTrimTrail(line)) + "\n";
            copy.Csv +=
                CsvRecord({field(LineFnm(line)), field(LineGrp(line)), field(LineDsc(line))});
        }
    return copy;
}

} // namespace qiva
