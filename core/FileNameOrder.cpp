// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileNameOrder.h"

#include "core/QivaGlob.h"
#include "platform/base/LinePieces.h"
#include "platform/base/Parallel.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextSort.h"
#include "text/QivaStr.h"

#include <algorithm>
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
        std::copy_n(line.data(), line.size(), out);
        return line.size();
    };
    // The scratch list keeps the first of equal lines; the list refilled from it keeps all
    // it is given.
    if (!fromGroup)
        lines.RewriteAll(
            {.First = toGroup ? toGrp : same, .DropEqualBefore = true, .ByColumns = true});
    else
        lines.RewriteAll({.First = toFnm,
                          .DropEqualAfter = true,
                          .Then = toGroup ? toGrp : TSortedLines::TRewrite(),
                          .ByColumns = true});
}

void ChangeCatalogKind(TSortedLines& lines, std::uint8_t from, std::uint8_t to, bool byGroup,
                       const TSortedLines::THandoff& handoff) {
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
    lines.RewriteAll({.First = convert,
                      .DropEqualAfter = true,
                      .Then = byGroup ? toGrp : TSortedLines::TRewrite(),
                      .ByColumns = true,
                      .Handoff = handoff});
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

namespace {

// The file-name-order lines of a group-order list in whose lines every column has its full
// width, as the program makes them. Within a group the rows then stand by name already, so
// merging the groups gives the order. The merge is cut into stretches of the output at
// lines sampled from the groups, and the stretches are merged side by side on the cores and
// written in turn while the next ones are merged.
class GroupMerge {
public:
    GroupMerge(const TSortedLines& lines, const TLayout& layout) : lines_(lines), layout_(layout) {
        if (FindGroups())
            Split();
    }

    // False when some line is short of its columns or the groups are too many to merge.
    bool Usable() const { return usable_; }
    std::size_t Stretches() const { return stretches_; }

    // The lines of one stretch, each with CR LF. Lines equal but for case have one group
    // and stand side by side in it, and a cut never falls among them: the first is kept.
    void Merge(std::size_t stretch, platform::TPiece& piece) const {
        const std::size_t groups = starts_.size();
        const std::size_t* from = cuts_.data() + stretch * groups;
        const std::size_t* to = from + groups;
        std::vector<Head> heads;
        std::size_t rows = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            if (from[g] < to[g])
                heads.push_back({{}, 0, from[g], to[g]});
            rows += to[g] - from[g];
        }
        if (heads.empty())
            return;
        piece.Reserve(rows * (MaxTextLen + 2));
        for (Head& h : heads)
            Advance(h);
        std::size_t leaves = 1;
        while (leaves < heads.size())
            leaves *= 2;
        heads.resize(leaves, Head{{}, Past, 0, 0});
        std::vector<std::size_t> tree(2 * leaves);
        for (std::size_t i = 0; i < leaves; ++i)
            tree[leaves + i] = i;
        auto winner = [&](std::size_t i) {
            const std::size_t a = tree[2 * i], b = tree[2 * i + 1];
            return Before(heads[b], heads[a]) ? b : a;
        };
        for (std::size_t i = leaves - 1; i >= 1; --i)
            tree[i] = winner(i);

        std::string_view previous;
        std::uint64_t previousKey = 0;
        for (;;) {
            Head& h = heads[tree[1]];
            if (h.key == Past)
                break;
            const std::string_view line = h.line;
            const std::uint64_t key = h.key;
            Advance(h);
            for (std::size_t i = (leaves + tree[1]) / 2; i >= 1; i /= 2)
                tree[i] = winner(i);
            if (!previous.empty() && key == previousKey && Compare(previous, line) == 0)
                continue;
            previous = line;
            previousKey = key;
            Put(line, piece);
        }
    }

private:
    static constexpr std::size_t MostGroups = 4096;
    static constexpr std::size_t LinesPerStretch = 8192;
    static constexpr std::size_t Ahead = 8;
    static constexpr std::uint64_t Past = ~std::uint64_t(0);

    struct Head {
        std::string_view line; // the line of the group's next row
        std::uint64_t key;     // its name's first bytes, or Past when the group is done
        std::size_t next, end; // the rows after it
    };

    // In a complete line every column stands at its place with its full width.
    std::string_view Name(std::string_view line) const {
        return line.substr(layout_.FnmPosByGrp - 1u, layout_.FnmLen);
    }
    std::string_view Group(std::string_view line) const {
        return line.substr(layout_.GrpPosByGrp - 1u, layout_.GrpLen);
    }
    std::string_view Description(std::string_view line) const {
        return line.substr(layout_.DscPosByGrp - 1u, layout_.DscLen);
    }

    // The line in file-name order, with CR LF. The name and the group with their blanks take
    // as many bytes in either order, so a description its width does not cut is copied with
    // the whole line, in one go, and the two columns before it put right.
    void Put(std::string_view line, platform::TPiece& piece) const {
        const std::size_t fnm = layout_.FnmLen, grp = layout_.GrpLen;
        const std::size_t head = std::size_t(layout_.DscPosByGrp) - 1u;
        const std::string_view name = Name(line), group = Group(line);
        if (head != fnm + grp + 2 || line.size() > head + layout_.DscLen || name.size() != fnm ||
            group.size() != grp) {
            piece.Append(name).Append(' ').Append(group).Append(' ');
            piece.Append(Description(line)).Append("\r\n");
            return;
        }
        char* out = piece.Extend(line.size() + 2);
        std::memcpy(out, line.data(), line.size());
        std::memcpy(out, name.data(), fnm);
        out[fnm] = ' ';
        std::memcpy(out + fnm + 1, group.data(), grp);
        out[fnm + 1 + grp] = ' ';
        out[line.size()] = '\r';
        out[line.size() + 1] = '\n';
    }

    // The first eight bytes of the name, folded, as a number that sorts as they do.
    std::uint64_t Key(std::string_view line) const {
        std::uint64_t w;
        std::memcpy(&w, Name(line).data(), 8);
        w = platform::FoldWord(w);
        if constexpr (std::endian::native == std::endian::little)
            w = __builtin_bswap64(w);
        return w;
    }

    // The file-name-order lines compared: name, group, description.
    int Compare(std::string_view a, std::string_view b) const {
        if (int c = platform::CompareText(Name(a), Name(b)))
            return c;
        if (int c = platform::CompareText(Group(a), Group(b)))
            return c;
        return platform::CompareText(Description(a), Description(b));
    }

    bool Before(const Head& a, const Head& b) const {
        if (a.key != b.key || a.key == Past)
            return a.key < b.key;
        return Compare(a.line, b.line) < 0;
    }

    void Advance(Head& h) const {
        if (h.next == h.end) {
            h.key = Past;
            return;
        }
        if (h.next + Ahead < h.end)
            lines_.Prefetch(h.next + Ahead);
        h.line = lines_[int(h.next++)];
        h.key = Key(h.line);
    }

    // The groups are the stretches of rows with equal group columns.
    bool FindGroups() {
        const std::size_t n = std::size_t(lines_.Count());
        const std::size_t least = std::size_t(layout_.DscPosByGrp) - 1;
        const std::size_t afterGroup = std::size_t(layout_.FnmPosByGrp) - 2;
        const std::size_t size =
            std::max<std::size_t>(4096, n / std::max(1u, platform::WorkerCount() * 4) + 1);
        std::vector<std::vector<std::size_t>> starts((n + size - 1) / size);
        std::atomic<bool> ok{true};
        platform::ParallelFor(starts.size(), [&](std::size_t part) {
            std::vector<std::size_t>& mine = starts[part];
            const std::size_t hi = std::min(n, (part + 1) * size);
            for (std::size_t k = part * size; k < hi && ok.load(std::memory_order_relaxed); ++k) {
                lines_.Prefetch(k + Ahead);
                const std::string_view line = lines_[int(k)];
                // A line whose separators are not blanks sorts in group order by bytes its
                // conversion drops, so its group's rows need not stand by name.
                if (line.size() < least || line.size() > MaxTextLen || mine.size() > MostGroups ||
                    line[afterGroup] != ' ' || line[least - 1] != ' ')
                    ok = false;
                else if (k == 0 ||
                         platform::CompareText(Group(lines_[int(k - 1)]), Group(line)) != 0)
                    mine.push_back(k);
            }
        });
        if (!ok || n == 0)
            return false;
        for (const auto& part : starts)
            starts_.insert(starts_.end(), part.begin(), part.end());
        return starts_.size() <= MostGroups;
    }

    // Cuts the output into stretches at lines sampled evenly from the groups; each group is
    // cut before the first of its rows that does not sort before the cutting line.
    void Split() {
        const std::size_t n = std::size_t(lines_.Count());
        const std::size_t groups = starts_.size();
        auto endOf = [&](std::size_t g) { return g + 1 < groups ? starts_[g + 1] : n; };
        stretches_ = std::max<std::size_t>(
            1, std::min(n / LinesPerStretch, (std::size_t(1) << 20) / groups));
        // Groups tend to hold names alike, so each is sampled from another offset: sampled
        // from the same places they would give the same cuts again and again.
        std::vector<std::string_view> sample;
        const std::size_t wanted = stretches_ * 16;
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t size = endOf(g) - starts_[g];
            const std::size_t take = std::min(size, (size * wanted + n - 1) / n);
            const std::size_t offset = (size / take) * ((g * 37) % 64) / 64;
            for (std::size_t j = 0; j < take; ++j)
                sample.push_back(lines_[int(starts_[g] + j * size / take + offset)]);
        }
        std::sort(sample.begin(), sample.end(),
                  [this](std::string_view a, std::string_view b) { return Compare(a, b) < 0; });
        cuts_.resize((stretches_ + 1) * groups);
        for (std::size_t g = 0; g < groups; ++g) {
            cuts_[g] = starts_[g];
            cuts_[stretches_ * groups + g] = endOf(g);
        }
        platform::ParallelFor(stretches_ - 1, [&](std::size_t j) {
            const std::string_view at = sample[(j + 1) * sample.size() / stretches_];
            for (std::size_t g = 0; g < groups; ++g) {
                std::size_t lo = starts_[g], hi = endOf(g);
                while (lo < hi) {
                    const std::size_t mid = lo + (hi - lo) / 2;
                    if (Compare(lines_[int(mid)], at) < 0)
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                cuts_[(j + 1) * groups + g] = lo;
            }
        });
        usable_ = true;
    }

    const TSortedLines& lines_;
    const TLayout& layout_;
    bool usable_ = false;
    std::vector<std::size_t> starts_; // the first row of each group
    std::size_t stretches_ = 0;
    std::vector<std::size_t> cuts_; // for each stretch and group, the group's first row in it
};

} // namespace

void WriteInFileNameOrder(const TSortedLines& lines,
                          const std::function<void(std::string_view)>& write) {
    const TLayout layout = Layout;
    if (lines.Empty())
        return;
    const GroupMerge merge(lines, layout);
    if (merge.Usable()) {
        const std::size_t batch = platform::WorkerCount();
        std::size_t next = 0;
        platform::ProduceWhileWriting(
            [&](std::vector<platform::TPiece>& pieces) {
                const std::size_t n = std::min(batch, merge.Stretches() - next);
                pieces.resize(n);
                platform::ParallelFor(n, [&](std::size_t p) { merge.Merge(next + p, pieces[p]); });
                next += n;
                return next < merge.Stretches();
            },
            write, merge.Stretches());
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
