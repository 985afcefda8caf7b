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
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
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
    // A line that reaches its description and loses nothing only gets blanks after its name
    // when its names grow long: its place among the others stays.
    const bool widens = to == ctLong && !byGroup;
    lines.RewriteAll({.First = convert,
                      .DropEqualAfter = true,
                      .Then = byGroup ? toGrp : TSortedLines::TRewrite(),
                      .ByColumns = true,
                      .KeepsOrderFrom = widens ? std::size_t(was.DscPosByFnm - 1) : 0,
                      .KeepsOrderTo = widens ? MaxTextLen - (now.FnmLen - was.FnmLen) + 1 : 0,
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

// n bytes of a and of b compared with letters folded: the sign CompareText gives them, eight
// bytes at a time and inline, as the merge below compares a few columns millions of times.
inline int CompareFolded(const char* a, const char* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t wa, wb;
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        if (wa == wb)
            continue;
        wa = platform::FoldWord(wa);
        wb = platform::FoldWord(wb);
        if (wa == wb)
            continue;
        if constexpr (std::endian::native == std::endian::little) {
            wa = __builtin_bswap64(wa);
            wb = __builtin_bswap64(wb);
        }
        return wa < wb ? -1 : 1;
    }
    for (; i < n; ++i) {
        const unsigned char ca = platform::FoldByte(static_cast<unsigned char>(a[i]));
        const unsigned char cb = platform::FoldByte(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

// The file-name-order lines of a group-order list in whose lines every column has its full
// width, as the program makes them. Within a group the rows then stand by name already, so
// merging the groups gives the order. The merge is cut into stretches of the output at
// lines sampled from the groups, and the stretches are merged side by side on the cores and
// written in turn while the next ones are merged. Each stretch first takes the lines of
// its rows group by group, reading their references in order, and merges those.
class GroupMerge {
public:
    GroupMerge(const TSortedLines& lines, const TLayout& layout) : lines_(lines), layout_(layout) {
        if (FindGroups())
            Split();
    }

    struct Scratch;

    // Finds where stretch j begins in each group, at or after where stretch j - 1 does,
    // found before; neither is merged yet. Found as the stretches are merged, the cuts are
    // searched for while the stretches before them are written, not before the first is;
    // each search starts where the last cut stands, among lines the merge reads next.
    void Cut(std::size_t j) {
        if (j == 0 || j >= stretches_)
            return;
        const std::size_t n = std::size_t(lines_.Count());
        const std::size_t groups = starts_.size();
        const std::string_view at = sample_[j * sample_.size() / stretches_];
        for (std::size_t g = 0; g < groups; ++g) {
            std::size_t lo = cuts_[(j - 1) * groups + g];
            std::size_t hi = g + 1 < groups ? starts_[g + 1] : n;
            // Leaps from the last cut first: the cut is mostly a stretch's share of the group
            // further on.
            for (std::size_t step = 1; lo < hi; step *= 2) {
                const std::size_t probe = std::min(hi - 1, lo + step - 1);
                if (Compare(lines_[int(probe)], at, 0) >= 0) {
                    hi = probe;
                    break;
                }
                lo = probe + 1;
            }
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (Compare(lines_[int(mid)], at, 0) < 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            cuts_[j * groups + g] = lo;
        }
    }

    // False when some line is short of its columns or the groups are too many to merge.
    bool Usable() const { return usable_; }
    std::size_t Stretches() const { return stretches_; }

    // The lines of one stretch, each with CR LF. Lines equal but for case have one group
    // and stand side by side in it, and a cut never falls among them: the first is kept.
    void Merge(std::size_t stretch, Scratch& scratch, platform::TPiece& piece) const {
        const std::size_t groups = starts_.size();
        const std::size_t* from = cuts_.data() + stretch * groups;
        const std::size_t* to = from + groups;
        std::size_t rows = 0;
        for (std::size_t g = 0; g < groups; ++g)
            rows += to[g] - from[g];
        if (rows == 0)
            return;
        // The stretch's lines, group after group, read once, in their references' order
        // and asked for well ahead: each is put in file-name order into the scratch buffer
        // with its key, so the merge reads lines that are still near the core.
        std::vector<std::string_view>& views = scratch.views;
        std::vector<Key>& keys = scratch.keys;
        std::vector<Span>& spans = scratch.spans;
        views.resize(rows);
        keys.resize(rows);
        spans.resize(rows);
        if (scratch.room < rows * (MaxTextLen + 2) + 64) {
            // Left uninitialised, only the pages the lines fill are taken; with room to
            // spare, as the stretches differ in size and new room is new pages to take.
            scratch.room = 2 * rows * (MaxTextLen + 2) + 64;
            scratch.text.reset(new char[scratch.room]);
        }
        char* const text = scratch.text.get();
        std::vector<Head> heads;
        std::size_t at = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            if (from[g] == to[g])
                continue;
            const std::size_t end = at + (to[g] - from[g]);
            lines_.ViewRows(from[g], to[g], views.data() + at);
            heads.push_back({0, at, end, false});
            at = end;
        }
        std::uint32_t used = 0;
        for (std::size_t k = 0; k < rows; ++k) {
            if (k + Ahead < rows) {
                const std::string_view ahead = views[k + Ahead];
                for (std::size_t b = 0; b < ahead.size(); b += 64)
                    __builtin_prefetch(ahead.data() + b);
                __builtin_prefetch(ahead.data() + ahead.size() - 1);
            }
            keys[k] = KeyOf(views[k]);
            const std::uint32_t size = std::uint32_t(Put(views[k], text + used));
            spans[k] = {used, size};
            used += size;
        }
        for (Head& h : heads)
            h.key = keys[h.at];
        const char* const base = text;
        auto lineOf = [&](std::size_t k) {
            return std::string_view(base + spans[k].at, spans[k].size - 2);
        };
        auto before = [&](const Head& a, const Head& b) {
            if (a.key != b.key)
                return a.key < b.key;
            if (a.done || b.done)
                return b.done && !a.done;
            return CompareAfterKey(lineOf(a.at), lineOf(b.at)) < 0;
        };
        // A tree of losers: each inner node keeps the head that lost the match there, so a
        // new head climbs with one comparison a level.
        std::size_t leaves = 1;
        while (leaves < heads.size())
            leaves *= 2;
        heads.resize(leaves, Head{Past, 0, 0, true});
        std::vector<std::size_t> tree(leaves);
        {
            std::vector<std::size_t> won(2 * leaves);
            for (std::size_t i = 0; i < leaves; ++i)
                won[leaves + i] = i;
            for (std::size_t i = leaves - 1; i >= 1; --i) {
                const std::size_t a = won[2 * i], b = won[2 * i + 1];
                const bool second = before(heads[b], heads[a]);
                won[i] = second ? b : a;
                tree[i] = second ? a : b;
            }
            tree[0] = won[1];
        }

        // The lines are copied in whole blocks of Chunk bytes, past their ends into the room
        // the next line takes: the scratch buffer and the piece have room to spare after them.
        constexpr std::size_t Chunk = 32;
        piece.Reserve(2 * std::size_t(used) + Chunk);
        char* const start = piece.Extend(std::size_t(used) + Chunk);
        char* out = start;
        std::size_t previous = rows;
        for (;;) {
            std::size_t w = tree[0];
            Head& h = heads[w];
            if (h.done)
                break;
            const std::size_t k = h.at;
            const Key lineKey = h.key;
            if (++h.at == h.end) {
                h.done = true;
                h.key = Past;
            } else {
                h.key = keys[h.at];
                // The head's line is copied when it wins, mostly some matches later: asked
                // for now, it is at hand by then.
                const char* next = base + spans[h.at].at;
                __builtin_prefetch(next);
                __builtin_prefetch(next + spans[h.at].size - 1);
            }
            // The climbing key stays at hand and each node's key is read from its own head,
            // so no read waits for the match below it. The matches go either way at random:
            // chosen by masks, not branches, only a tie takes one.
            Key climbing = h.key;
            for (std::size_t i = (leaves + w) / 2; i >= 1; i /= 2) {
                const std::size_t t = tree[i];
                const Key key = heads[t].key;
                bool swap = key < climbing;
                if (key == climbing) [[unlikely]]
                    swap = before(heads[t], heads[w]);
                const std::size_t m = std::size_t(0) - std::size_t(swap);
                tree[i] = (w & m) | (t & ~m);
                w = (t & m) | (w & ~m);
                const Key km = Key(0) - Key(swap);
                climbing = (key & km) | (climbing & ~km);
            }
            tree[0] = w;
            if (previous != rows && lineKey == keys[previous] &&
                CompareAfterKey(lineOf(previous), lineOf(k)) == 0)
                continue;
            previous = k;
            const char* line = base + spans[k].at;
            for (std::size_t b = 0; b < spans[k].size; b += Chunk)
                std::memcpy(out + b, line + b, Chunk);
            out += spans[k].size;
        }
        piece.Shrink(std::size_t(used) + Chunk - std::size_t(out - start));
    }

private:
    static constexpr std::size_t MostGroups = 4096;
    static constexpr std::size_t LinesPerStretch = 8192;
    static constexpr std::size_t Ahead = 32;
    // The keys hold the first bytes of the name followed by the group, folded, as a number
    // that sorts as they do.
    using Key = unsigned __int128;
    static constexpr std::size_t KeyBytes = 16;
    static constexpr Key Past = ~Key(0);

    struct Head {
        Key key;             // of the group's next line; Past when done
        std::size_t at, end; // the stretch's rows of the group still to come
        bool done;           // a line may have a key of Past too
    };
    struct Span {
        std::uint32_t at, size; // of a line in the buffer, with its CR LF
    };

public:
    // What the merge of a stretch works in, kept by the caller from one stretch to the next.
    struct Scratch {
        std::vector<std::string_view> views;
        std::vector<Key> keys;
        std::vector<Span> spans;
        std::unique_ptr<char[]> text;
        std::size_t room = 0;
    };

private:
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

    // The line in file-name order, with CR LF, into out; its length. The name and the group
    // with their blanks take as many bytes in either order, so a description its width
    // does not cut is copied with the whole line, in one go, and the two columns before it
    // put right.
    std::size_t Put(std::string_view line, char* out) const {
        const std::size_t fnm = layout_.FnmLen, grp = layout_.GrpLen;
        const std::size_t head = std::size_t(layout_.DscPosByGrp) - 1u;
        const std::string_view name = Name(line), group = Group(line);
        if (head != fnm + grp + 2 || line.size() > head + layout_.DscLen || name.size() != fnm ||
            group.size() != grp) {
            const std::string_view description = Description(line);
            char* p = out;
            for (const std::string_view part :
                 {name, std::string_view(" "), group, std::string_view(" "), description,
                  std::string_view("\r\n")}) {
                std::memcpy(p, part.data(), part.size());
                p += part.size();
            }
            return std::size_t(p - out);
        }
        std::memcpy(out, line.data(), line.size());
        // The columns of both kinds, copied with lengths the compiler knows.
        if (fnm == 40 && grp == 8)
            PutColumns<40, 8>(out, name.data(), group.data());
        else if (fnm == 8 && grp == 8)
            PutColumns<8, 8>(out, name.data(), group.data());
        else
            PutColumns(out, name.data(), fnm, group.data(), grp);
        out[line.size()] = '\r';
        out[line.size() + 1] = '\n';
        return line.size() + 2;
    }
    template <std::size_t Fnm, std::size_t Grp>
    static void PutColumns(char* out, const char* name, const char* group) {
        PutColumns(out, name, Fnm, group, Grp);
    }
    static void PutColumns(char* out, const char* name, std::size_t fnm, const char* group,
                           std::size_t grp) {
        std::memcpy(out, name, fnm);
        out[fnm] = ' ';
        std::memcpy(out + fnm + 1, group, grp);
        out[fnm + 1 + grp] = ' ';
    }

    // Eight bytes of the name followed by the group, from `offset` on, folded, as a number
    // that sorts as they do.
    std::uint64_t Word(std::string_view line, std::size_t offset) const {
        const std::size_t fnm = layout_.FnmLen;
        const char* name = line.data() + layout_.FnmPosByGrp - 1u;
        const char* group = line.data() + layout_.GrpPosByGrp - 1u;
        std::uint64_t w;
        if (offset + 8 <= fnm) {
            std::memcpy(&w, name + offset, 8);
        } else if (offset >= fnm) {
            std::memcpy(&w, group + (offset - fnm), 8);
        } else {
            char bytes[8];
            std::memcpy(bytes, name + offset, fnm - offset);
            std::memcpy(bytes + (fnm - offset), group, 8 - (fnm - offset));
            std::memcpy(&w, bytes, 8);
        }
        w = platform::FoldWord(w);
        if constexpr (std::endian::native == std::endian::little)
            w = __builtin_bswap64(w);
        return w;
    }
    Key KeyOf(std::string_view line) const { return Key(Word(line, 0)) << 64 | Word(line, 8); }

    // The file-name-order lines compared: name, group, description; the name followed by
    // the group from its `known`-th byte on, the bytes before being equal.
    int Compare(std::string_view a, std::string_view b, std::size_t known) const {
        const std::size_t fnm = layout_.FnmLen;
        if (known < fnm) {
            const std::size_t name = layout_.FnmPosByGrp - 1u + known;
            if (int c = CompareFolded(a.data() + name, b.data() + name, fnm - known))
                return c;
            known = fnm;
        }
        const std::size_t group = layout_.GrpPosByGrp - 1u + (known - fnm);
        if (int c =
                CompareFolded(a.data() + group, b.data() + group, layout_.GrpLen - (known - fnm)))
            return c;
        return platform::CompareText(Description(a), Description(b));
    }

    // File-name-order lines of equal keys compared, as CompareText compares them: by the
    // bytes after those the key holds, the blank between name and group among them.
    int CompareAfterKey(std::string_view a, std::string_view b) const {
        const std::size_t skip = KeyBytes <= layout_.FnmLen ? KeyBytes : KeyBytes + 1;
        const std::size_t n = std::min(a.size(), b.size());
        if (int c = CompareFolded(a.data() + skip, b.data() + skip, n - skip))
            return c;
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }

    // The groups are the stretches of rows with equal group columns.
    bool FindGroups() {
        const std::size_t n = std::size_t(lines_.Count());
        const std::size_t least = std::size_t(layout_.DscPosByGrp) - 1;
        const std::size_t afterGroup = std::size_t(layout_.FnmPosByGrp) - 2;
        const std::size_t group = std::size_t(layout_.GrpPosByGrp) - 1;
        // The merge reads the name and the group in place, and the first bytes of both as
        // its keys: so both must lie before the description, and fill the keys.
        if (std::size_t(layout_.FnmLen) + layout_.GrpLen < KeyBytes ||
            std::size_t(layout_.FnmPosByGrp) - 1 + layout_.FnmLen > least ||
            group + layout_.GrpLen > least)
            return false;
        const std::size_t size =
            std::max<std::size_t>(4096, n / std::max(1u, platform::WorkerCount() * 4) + 1);
        std::vector<std::vector<std::size_t>> starts((n + size - 1) / size);
        std::atomic<bool> ok{true};
        platform::ParallelFor(starts.size(), [&](std::size_t part) {
            std::vector<std::size_t>& mine = starts[part];
            const std::size_t lo = part * size, hi = std::min(n, (part + 1) * size);
            constexpr std::size_t Batch = 512;
            // views[0] is the row before the batch; the rows after it are asked for ahead,
            // from the first byte read to the last, which may stand in two cache lines.
            constexpr std::size_t ScanAhead = 64;
            const std::size_t first = std::min(group, afterGroup);
            std::string_view views[Batch + 1 + ScanAhead];
            std::string_view before = lo > 0 ? lines_[int(lo - 1)] : std::string_view();
            for (std::size_t k = lo; k < hi && ok.load(std::memory_order_relaxed); k += Batch) {
                const std::size_t count = std::min(Batch, hi - k);
                const std::size_t viewed = std::min(Batch + ScanAhead, n - k);
                views[0] = before;
                lines_.ViewRows(k, k + viewed, views + 1);
                for (std::size_t j = 1; j <= count; ++j) {
                    if (j + ScanAhead <= viewed) {
                        __builtin_prefetch(views[j + ScanAhead].data() + first);
                        __builtin_prefetch(views[j + ScanAhead].data() + least - 1);
                    }
                    const std::string_view line = views[j];
                    // A line whose separators are not blanks sorts in group order by bytes
                    // its conversion drops, so its group's rows need not stand by name.
                    if (line.size() < least || line.size() > MaxTextLen ||
                        mine.size() > MostGroups || line[afterGroup] != ' ' ||
                        line[least - 1] != ' ') {
                        ok = false;
                        break;
                    }
                    if (k + j == 1 || CompareFolded(views[j - 1].data() + group,
                                                    line.data() + group, layout_.GrpLen) != 0)
                        mine.push_back(k + j - 1);
                }
                before = views[count];
            }
        });
        if (!ok || n == 0)
            return false;
        for (const auto& part : starts)
            starts_.insert(starts_.end(), part.begin(), part.end());
        return starts_.size() <= MostGroups;
    }

    // Picks the lines, sampled evenly from the groups, that cut the output into stretches;
    // Cut then cuts each group before the first of its rows that does not sort before one.
    void Split() {
        const std::size_t n = std::size_t(lines_.Count());
        const std::size_t groups = starts_.size();
        auto endOf = [&](std::size_t g) { return g + 1 < groups ? starts_[g + 1] : n; };
        stretches_ = std::max<std::size_t>(
            1, std::min(n / LinesPerStretch, (std::size_t(1) << 20) / groups));
        // Groups tend to hold names alike, so each is sampled from another offset: sampled
        // from the same places they would give the same cuts again and again.
        std::vector<std::string_view>& sample = sample_;
        const std::size_t wanted = stretches_ * 16;
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t size = endOf(g) - starts_[g];
            const std::size_t take = std::min(size, (size * wanted + n - 1) / n);
            const std::size_t offset = (size / take) * ((g * 37) % 64) / 64;
            for (std::size_t j = 0; j < take; ++j)
                sample.push_back(lines_[int(starts_[g] + j * size / take + offset)]);
        }
        std::sort(sample.begin(), sample.end(),
                  [this](std::string_view a, std::string_view b) { return Compare(a, b, 0) < 0; });
        cuts_.resize((stretches_ + 1) * groups);
        for (std::size_t g = 0; g < groups; ++g) {
            cuts_[g] = starts_[g];
            cuts_[stretches_ * groups + g] = endOf(g);
        }
        usable_ = true;
    }

    const TSortedLines& lines_;
    const TLayout& layout_;
    bool usable_ = false;
    std::vector<std::size_t> starts_; // the first row of each group
    std::size_t stretches_ = 0;
    std::vector<std::size_t> cuts_; // for each stretch and group, the group's first row in it
    std::vector<std::string_view> sample_; // sorted, the lines the stretches are cut at
};

} // namespace

struct TFileNameOrderSave::TPlan {
    TPlan(const TSortedLines& groupOrderLines, const TLayout& kind)
        : lines(groupOrderLines), layout(kind) {
        if (!lines.Empty())
            merge.emplace(lines, layout);
    }
    const TSortedLines& lines;
    const TLayout layout;
    std::optional<GroupMerge> merge; // found and cut, the lines not yet read
};

TFileNameOrderSave::TFileNameOrderSave(const TSortedLines& groupOrderLines)
    : plan_(std::make_unique<TPlan>(groupOrderLines, Layout)) {}

TFileNameOrderSave::~TFileNameOrderSave() = default;

void TFileNameOrderSave::Write(const std::function<void(std::string_view)>& write) {
    const TSortedLines& lines = plan_->lines;
    const TLayout& layout = plan_->layout;
    if (!plan_->merge)
        return;
    GroupMerge& merge = *plan_->merge;
    if (merge.Usable()) {
        // Each stretch's end is cut in turn, once the stretch before has been cut, by the
        // one who merges it; the merges then run side by side, each in scratch room of its
        // own, kept from one stretch to the next.
        std::vector<std::unique_ptr<GroupMerge::Scratch>> free;
        free.reserve(platform::WorkerCount() + 1u);
        std::mutex mutex;
        platform::MakeWhileWriting(
            merge.Stretches(), [&](std::size_t j) { merge.Cut(j + 1); },
            [&](std::size_t j, platform::TPiece& piece) {
                std::unique_ptr<GroupMerge::Scratch> room;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!free.empty()) {
                        room = std::move(free.back());
                        free.pop_back();
                    }
                }
                if (!room)
                    room = std::make_unique<GroupMerge::Scratch>();
                merge.Merge(j, *room, piece);
                std::lock_guard<std::mutex> lock(mutex);
                free.push_back(std::move(room));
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

void WriteInFileNameOrder(const TSortedLines& lines,
                          const std::function<void(std::string_view)>& write) {
    TFileNameOrderSave(lines).Write(write);
}

} // namespace qiva
