// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileNameOrder.h"

#include "core/QivaGlob.h"
#include "platform/base/LinePieces.h"
#include "platform/base/TextSort.h"
#include "text/QivaStr.h"

#include <cstring>
#include <numeric>
#include <vector>

namespace qiva {

using platform::TSortedLines;

void ChangeDisplayOrder(TSortedLines& lines, bool fromGroup, bool toGroup) {
    const TLayout layout = Layout;
    const TSortedLines::TRewrite toGrp = [&layout](std::string_view line, char* out) {
        return FnmToGrpOrder(line, layout, out);
    };
    const TSortedLines::TRewrite toFnm = [&layout](std::string_view line, char* out) {
        return GrpToFnmOrder(line, layout, out);
    };
    const TSortedLines::TRewrite same = [](std::string_view line, char* out) {
        std::memcpy(out, line.data(), line.size());
        return line.size();
    };
    // The scratch list keeps the first of equal lines; the list refilled from it keeps all
    // it is given.
    if (!fromGroup)
        lines.RewriteAll(toGroup ? toGrp : same, true, false);
    else
        lines.RewriteAll(toFnm, false, true, toGroup ? &toGrp : nullptr);
}

void ChangeCatalogKind(TSortedLines& lines, std::uint8_t from, std::uint8_t to, bool byGroup) {
    const TLayout was = LayoutOf(from);
    const TLayout now = LayoutOf(to);
    const TSortedLines::TRewrite convert = [&was, to, byGroup](std::string_view line, char* out) {
        if (!byGroup)
            return ConvertLine(line, to, out);
        char fnm[MaxTextLen];
        return ConvertLine(std::string_view(fnm, GrpToFnmOrder(line, was, fnm)), to, out);
    };
    const TSortedLines::TRewrite toGrp = [&now](std::string_view line, char* out) {
        return FnmToGrpOrder(line, now, out);
    };
    lines.RewriteAll(convert, false, true, byGroup ? &toGrp : nullptr);
}

namespace {

// The rows of a group-order list in the order of their file-name-order lines, each set of
// equal lines given by its first row.
std::vector<std::uint64_t> FileNameOrderRows(const TSortedLines& lines, const TLayout& layout) {
    std::vector<std::uint64_t> rows(std::size_t(lines.Count()));
    std::iota(rows.begin(), rows.end(), std::uint64_t(0));
    const platform::TTextOf text = [&](std::uint64_t row, char* scratch) {
        return std::string_view(scratch, GrpToFnmOrder(lines[int(row)], layout, scratch));
    };
    const platform::TPrefetch prefetch = [&lines](std::uint64_t row) { lines.Prefetch(row); };
    rows.resize(platform::StableSortByText(rows.data(), rows.size(), text, true, prefetch));
    return rows;
}

} // namespace

void ForEachInFileNameOrder(const TSortedLines& lines,
                            const std::function<void(std::string_view)>& out) {
    const TLayout layout = Layout;
    char line[MaxTextLen];
    for (const std::uint64_t row : FileNameOrderRows(lines, layout))
        out(std::string_view(line, GrpToFnmOrder(lines[int(row)], layout, line)));
}

void WriteInFileNameOrder(const TSortedLines& lines,
                          const std::function<void(std::string_view)>& write) {
    const TLayout layout = Layout;
    const std::vector<std::uint64_t> rows = FileNameOrderRows(lines, layout);
    platform::WriteLinePieces(
        rows.size(),
        [&](std::size_t k, char* scratch) {
            return std::string_view(scratch, GrpToFnmOrder(lines[int(rows[k])], layout, scratch));
        },
        write, [&](std::size_t k) { lines.Prefetch(rows[k]); });
}

} // namespace qiva
