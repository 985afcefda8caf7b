// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileNameOrder.h"

#include "core/QivaGlob.h"
#include "platform/base/LinePieces.h"
#include "platform/base/Parallel.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextSort.h"
#include "text/QivaStr.h"

#include <atomic>
#include <bit>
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

namespace {

// The file-name-order lines of a group-order list in whose lines every column has its full
// width, as the program makes them. Within a group the rows then stand by name already, so
// merging the groups gives the order, and the lines can be handed out from the first while
// they are written, instead of after a sort of the whole catalog.
class GroupMerge {
public:
    GroupMerge(const TSortedLines& lines, const TLayout& layout) : lines_(lines), layout_(layout) {
        FindGroups();
    }

    // False when some line is short of its columns or the groups are too many to merge.
    bool Usable() const { return usable_; }

    // Appends up to `count` more lines, each with CR LF; false once the last is given.
    bool Fill(std::string& piece, std::size_t count) {
        char line[MaxTextLen];
        for (std::size_t n = 0; n < count;) {
            const std::size_t w = tree_[1];
            if (head_[w] == end_[w])
                return false;
            const int row = int(head_[w]);
            ++head_[w];
            if (head_[w] + Ahead < end_[w])
                lines_.Prefetch(head_[w] + Ahead);
            key_[w] = head_[w] < end_[w] ? Key(int(head_[w])) : Past;
            Replay(w);
            // Equal lines have one group and stand side by side: the first of them is kept.
            if (previous_ >= 0 && Compare(previous_, row) == 0)
                continue;
            previous_ = row;
            piece.append(line, GrpToFnmOrder(lines_[row], layout_, line));
            piece.append("\r\n", 2);
            ++n;
        }
        return true;
    }

private:
    static constexpr std::size_t MostGroups = 4096;
    static constexpr std::size_t Ahead = 8;
    static constexpr std::uint64_t Past = ~std::uint64_t(0);

    std::string_view Name(int row) const {
        return Column(lines_[row], layout_.FnmPosByGrp, layout_.FnmLen);
    }
    std::string_view Group(int row) const {
        return Column(lines_[row], layout_.GrpPosByGrp, layout_.GrpLen);
    }
    std::string_view Description(int row) const {
        return Column(lines_[row], layout_.DscPosByGrp, layout_.DscLen);
    }

    // The first eight bytes of the name, folded, as a number that sorts as they do.
    std::uint64_t Key(int row) const {
        std::uint64_t w;
        std::memcpy(&w, Name(row).data(), 8);
        w = platform::FoldWord(w);
        if constexpr (std::endian::native == std::endian::little)
            w = __builtin_bswap64(w);
        return w;
    }

    // The file-name-order lines compared: name, group, description.
    int Compare(int a, int b) const {
        if (int c = platform::CompareText(Name(a), Name(b)))
            return c;
        if (int c = platform::CompareText(Group(a), Group(b)))
            return c;
        return platform::CompareText(Description(a), Description(b));
    }

    bool Before(std::size_t a, std::size_t b) const {
        if (key_[a] != key_[b] || key_[a] == Past)
            return key_[a] < key_[b];
        const int c = Compare(int(head_[a]), int(head_[b]));
        return c != 0 ? c < 0 : a < b;
    }

    // The groups are the stretches of rows with equal group columns.
    void FindGroups() {
        const std::size_t n = std::size_t(lines_.Count());
        const std::size_t least = std::size_t(layout_.DscPosByGrp) - 1;
        const std::size_t size =
            std::max<std::size_t>(4096, n / std::max(1u, platform::WorkerCount() * 4) + 1);
        std::vector<std::vector<std::size_t>> starts((n + size - 1) / size);
        std::atomic<bool> ok{true};
        platform::ParallelFor(starts.size(), [&](std::size_t part) {
            std::vector<std::size_t>& mine = starts[part];
            const std::size_t hi = std::min(n, (part + 1) * size);
            for (std::size_t k = part * size; k < hi && ok.load(std::memory_order_relaxed); ++k) {
                lines_.Prefetch(k + Ahead);
                const std::size_t length = lines_[int(k)].size();
                if (length < least || length > MaxTextLen || mine.size() > MostGroups)
                    ok = false;
                else if (k == 0 || platform::CompareText(Group(int(k - 1)), Group(int(k))) != 0)
                    mine.push_back(k);
            }
        });
        if (!ok)
            return;
        std::vector<std::size_t> all;
        for (const auto& part : starts)
            all.insert(all.end(), part.begin(), part.end());
        if (all.size() > MostGroups)
            return;
        const std::size_t groups = all.size();
        std::size_t leaves = 1;
        while (leaves < std::max<std::size_t>(groups, 1))
            leaves *= 2;
        head_.assign(leaves, 0);
        end_.assign(leaves, 0);
        key_.assign(leaves, Past);
        for (std::size_t g = 0; g < groups; ++g) {
            head_[g] = all[g];
            end_[g] = g + 1 < groups ? all[g + 1] : n;
            key_[g] = Key(int(head_[g]));
        }
        leaves_ = leaves;
        tree_.assign(2 * leaves, 0);
        for (std::size_t i = 0; i < leaves; ++i)
            tree_[leaves + i] = i;
        for (std::size_t i = leaves - 1; i >= 1; --i)
            tree_[i] = Before(tree_[2 * i + 1], tree_[2 * i]) ? tree_[2 * i + 1] : tree_[2 * i];
        usable_ = true;
    }

    void Replay(std::size_t leaf) {
        for (std::size_t i = (leaves_ + leaf) / 2; i >= 1; i /= 2)
            tree_[i] = Before(tree_[2 * i + 1], tree_[2 * i]) ? tree_[2 * i + 1] : tree_[2 * i];
    }

    const TSortedLines& lines_;
    const TLayout& layout_;
    bool usable_ = false;
    std::size_t leaves_ = 1;
    std::vector<std::size_t> head_, end_, tree_;
    std::vector<std::uint64_t> key_;
    int previous_ = -1;
};

} // namespace

void WriteInFileNameOrder(const TSortedLines& lines,
                          const std::function<void(std::string_view)>& write) {
    const TLayout layout = Layout;
    if (lines.Empty())
        return;
    GroupMerge merge(lines, layout);
    if (merge.Usable()) {
        platform::ProduceWhileWriting(
            [&merge](std::vector<std::string>& pieces) {
                pieces.resize(4);
                for (std::string& piece : pieces)
                    if (!merge.Fill(piece, 8192))
                        return false;
                return true;
            },
            write);
        return;
    }
    const std::vector<std::uint64_t> rows = FileNameOrderRows(lines, layout);
    platform::WriteLinePieces(
        rows.size(),
        [&](std::size_t k, char* scratch) {
            return std::string_view(scratch, GrpToFnmOrder(lines[int(rows[k])], layout, scratch));
        },
        write, [&](std::size_t k) { lines.Prefetch(rows[k]); });
}

} // namespace qiva
