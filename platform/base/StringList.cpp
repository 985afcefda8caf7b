// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/StringList.h"

#include "platform/base/LinePieces.h"
#include "platform/base/Parallel.h"
#include "platform/base/Progress.h"
#include "platform/base/SystemMemory.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextFile.h"
#include "platform/base/TextSort.h"
#include "platform/base/TextSortKeys.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

// A reference: the line's length, its place in its block, the block's number.
constexpr int LenBits = 16;
constexpr int PosBits = 21;
constexpr std::uint64_t LenMask = (std::uint64_t(1) << LenBits) - 1;
constexpr std::uint64_t PosMask = (std::uint64_t(1) << PosBits) - 1;
constexpr std::size_t FirstBlock = 4096;
constexpr std::size_t LargestBlock = std::size_t(1) << PosBits;
// Marks, for a moment, a reference whose line must move to grow.
constexpr std::uint64_t Moving = std::uint64_t(1) << 63;
static_assert(LenBits == 16 && PosBits == 21, "TSortedLines::StoredAt reads references so");

constexpr std::size_t SequentialBelow = std::size_t(1) << 15;

// Runs task(begin, end) over [0, count), on several cores when the count is worth it.
template <class Task> void Spread(std::size_t count, Task&& task) {
    if (count < SequentialBelow || WorkerCount() == 1)
        task(std::size_t(0), count);
    else
        ParallelChunks(count, WorkerCount() * 4, 4096, task);
}

} // namespace

// Full-sized blocks come straight from the system and go back to it whole when freed. From
// the heap they would stay behind between its small allocations once a list is cleared,
// and the list refilled next (a change of order) would need fresh memory beside them. They
// are exactly one huge page: a large catalog read in sort order touches its blocks all over.
// A block is mostly made only to be filled, so its pages are taken in one go.
TSortedLines::Block TSortedLines::NewBlock(std::size_t size, bool populate) {
    if (size < LargestBlock)
        return Block(new char[size], BlockFree{size});
    return Block(static_cast<char*>(SystemAlloc(size, populate)), BlockFree{size});
}

// Full-sized blocks made in one go: the system zeroes their pages on all cores, where a block
// made at a time has them zeroed on the thread that fills it, which at a catalog's size
// takes as long as the reading. Each block goes back to the system on its own.
char* TSortedLines::NewBlocks(std::vector<Block>& into, std::size_t count, bool populate) {
    if (count == 0)
        return nullptr;
    char* const room = static_cast<char*>(SystemAlloc(count * LargestBlock, populate));
    // Taken from the back, so the blocks are filled in the order they stand.
    for (std::size_t k = count; k-- > 0;)
        into.push_back(Block(room + k * LargestBlock, BlockFree{LargestBlock}));
    return room;
}

// Makes the pages of the blocks a bulk addition fills next on a thread of its own, while the
// lines go into the blocks before them: the system makes fresh pages slowly (on some
// machines as slowly as a file is read), and the thread that reads the lines would otherwise
// wait for it block by block.
class TSortedLines::PagesAhead {
public:
    ~PagesAhead() { Stop(); }

    void Start(char* room, std::size_t blocks) {
        stop_.store(false, std::memory_order_relaxed);
        try {
            thread_ = std::thread([this, room, blocks] {
                for (std::size_t k = 0; k < blocks && !stop_.load(std::memory_order_relaxed); ++k)
                    SystemPopulate(room + k * LargestBlock, LargestBlock);
            });
        } catch (const std::system_error&) {
            // Without the thread the pages are made as the lines are written.
        }
    }

    // Waits for the pages; with stop, only for the block being made.
    void Wait(bool stop = false) {
        if (stop)
            stop_.store(true, std::memory_order_relaxed);
        if (thread_.joinable())
            thread_.join();
    }
    void Stop() { Wait(true); }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

void TSortedLines::NextBulkBlocks() {
    // A list being filled in bulk gets its blocks a few at a time: an eighth of what it
    // holds, so little is left over at its end.
    const std::size_t count = std::clamp<std::size_t>(blocks_.size() / 8, 1, 16);
    if (!pagesAhead_) {
        NewBlocks(spare_, count);
        return;
    }
    pagesAhead_->Wait();
    if (ahead_.empty())
        NewBlocks(spare_, count);
    else
        spare_.swap(ahead_);
    // The room ahead is only a head start: short of it, the next blocks are asked for when
    // they are needed, and fail there if the system has no room for them either.
    try {
        pagesAhead_->Start(NewBlocks(ahead_, count, false), count);
    } catch (const std::bad_alloc&) {
        ahead_.clear();
    }
}

void TSortedLines::BlockFree::operator()(char* block) const {
    if (size < LargestBlock)
        delete[] block;
    else
        SystemFree(block, size);
}

std::uint64_t TSortedLines::Store(std::string_view line) {
    if (line.size() > LenMask)
        line = line.substr(0, LenMask);
    // A full block takes nothing more, not even an empty line: its place would not fit
    // the reference.
    if (blocks_.empty() || blockSize_ - blockUsed_ < line.size() || blockUsed_ > PosMask) {
        // Blocks grow to a limit, so a small list stays small and a large one wastes at most
        // the tail of each block.
        const std::size_t next =
            blocks_.empty() ? FirstBlock : std::min(blockSize_ * 2, LargestBlock);
        std::size_t size = std::max(next, line.size());
        if (bulk_ && spare_.empty() && size == LargestBlock)
            NextBulkBlocks();
        if (!spare_.empty() && spare_.back().get_deleter().size >= size) {
            size = spare_.back().get_deleter().size;
            blocks_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        } else {
            blocks_.push_back(NewBlock(size));
        }
        blockSize_ = size;
        blockUsed_ = 0;
    }
    const std::uint64_t pos = blockUsed_;
    if (!line.empty())
        std::copy_n(line.data(), line.size(), blocks_.back().get() + pos);
    blockUsed_ += line.size();
    bytes_ += line.size();
    return (std::uint64_t(blocks_.size() - 1) << (LenBits + PosBits)) | (pos << LenBits) |
           line.size();
}

std::string_view TSortedLines::View(std::uint64_t ref) const {
    return std::string_view(
        blocks_[ref >> (LenBits + PosBits)].get() + ((ref >> LenBits) & PosMask), ref & LenMask);
}

void TSortedLines::Rewind(const Mark& mark) {
    blocks_.resize(mark.blocks);
    blockSize_ = mark.blockSize;
    blockUsed_ = mark.blockUsed;
    bytes_ = mark.bytes;
}

std::string_view TSortedLines::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    Prefetch(std::size_t(index) + ReadAhead);
    return View(refs_[std::size_t(index)]);
}

// Lines are read mostly in list order, and once sorted their bytes lie scattered over the
// blocks: asking for a line a little ahead hides most of the wait for memory.
void TSortedLines::Prefetch(std::size_t index) const {
    if (index < refs_.size())
        PrefetchRef(refs_[index]);
}

void TSortedLines::ViewRows(std::size_t from, std::size_t to, std::string_view* out) const {
    if (from > to || to > refs_.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(to) + ")");
    for (std::size_t k = from; k < to; ++k)
        *out++ = View(refs_[k]);
}

void TSortedLines::PrefetchRef(std::uint64_t ref) const {
    __builtin_prefetch(blocks_[ref >> (LenBits + PosBits)].get() + ((ref >> LenBits) & PosMask));
}

void TSortedLines::WriteLines(const std::function<void(std::string_view)>& write) const {
    // Each line is copied whole: all of its cache lines are asked for, not its first one.
    WriteLinePieces(
        refs_.size(), [this](std::size_t k, char*) { return View(refs_[k]); }, write,
        [this](std::size_t k) {
            if (k >= refs_.size())
                return;
            const std::string_view line = View(refs_[k]);
            for (std::size_t b = 0; b < line.size(); b += 64)
                __builtin_prefetch(line.data() + b);
            if (!line.empty())
                __builtin_prefetch(line.data() + line.size() - 1);
        });
}

bool TSortedLines::Find(std::string_view line, int& index) const {
    auto it = std::lower_bound(
        refs_.begin(), refs_.end(), line,
        [this](std::uint64_t ref, std::string_view s) { return CompareText(View(ref), s) < 0; });
    index = int(it - refs_.begin());
    return it != refs_.end() && CompareText(View(*it), line) == 0;
}

int TSortedLines::IndexOf(std::string_view line) const {
    int index;
    return Find(line, index) ? index : -1;
}

int TSortedLines::PlaceFor(std::string_view line) const {
    if (!acceptDuplicates_) {
        int index;
        return Find(line, index) ? -1 : index;
    }
    auto it = std::upper_bound(
        refs_.begin(), refs_.end(), line,
        [this](std::string_view s, std::uint64_t ref) { return CompareText(s, View(ref)) < 0; });
    return int(it - refs_.begin());
}

int TSortedLines::Add(std::string_view line) {
    int index = PlaceFor(line);
    if (index < 0) {
        Find(line, index);
        return index;
    }
    const std::uint64_t ref = Store(line);
    refs_.insert(refs_.begin() + index, ref);
    return index;
}

void TSortedLines::Delete(int index) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    garbage_ += refs_[std::size_t(index)] & LenMask;
    refs_.erase(refs_.begin() + index);
    MaybeCompact();
}

void TSortedLines::InsertRows(const std::vector<int>& rows,
                              const std::function<std::string_view(std::size_t)>& line) {
    const std::size_t k = rows.size();
    if (k == 0)
        return;
    const std::size_t n = refs_.size();
    for (std::size_t i = 0; i < k; ++i)
        if (rows[i] < 0 || std::size_t(rows[i]) >= n + k || (i > 0 && rows[i] <= rows[i - 1]))
            throw std::out_of_range("List index out of bounds (" + std::to_string(rows[i]) + ")");
    const Mark mark = Position();
    std::vector<std::uint64_t> stored;
    try {
        stored.reserve(k);
        for (std::size_t i = 0; i < k; ++i)
            stored.push_back(Store(line(i)));
        refs_.resize(n + k);
    } catch (...) {
        refs_.resize(n);
        Rewind(mark);
        throw;
    }
    // From the back, so every reference moves once, a stretch at a time.
    std::size_t from = n, to = n + k, next = k;
    while (next > 0) {
        const std::size_t row = std::size_t(rows[next - 1]);
        const std::size_t stretch = to - row - 1;
        std::move_backward(refs_.begin() + std::ptrdiff_t(from - stretch),
                           refs_.begin() + std::ptrdiff_t(from),
                           refs_.begin() + std::ptrdiff_t(to));
        from -= stretch;
        to = row;
        refs_[to] = stored[--next];
    }
}

void TSortedLines::DeleteRows(const std::vector<int>& rows) {
    const std::size_t n = refs_.size();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] < 0 || std::size_t(rows[i]) >= n || (i > 0 && rows[i] <= rows[i - 1]))
            throw std::out_of_range("List index out of bounds (" + std::to_string(rows[i]) + ")");
    if (rows.empty())
        return;
    // Each stretch between two deleted rows moves down once.
    std::size_t to = std::size_t(rows.front());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t row = std::size_t(rows[i]);
        garbage_ += refs_[row] & LenMask;
        const std::size_t end = i + 1 < rows.size() ? std::size_t(rows[i + 1]) : n;
        std::move(refs_.begin() + std::ptrdiff_t(row + 1), refs_.begin() + std::ptrdiff_t(end),
                  refs_.begin() + std::ptrdiff_t(to));
        to += end - row - 1;
    }
    refs_.resize(to);
    MaybeCompact();
}

void TSortedLines::Clear() {
    refs_.clear();
    refs_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
    spare_.clear();
    Rewind({0, 0, 0, 0});
    garbage_ = 0;
}

void TSortedLines::MaybeCompact() {
    // Deleted lines leave their bytes behind; rebuild once they outweigh the live ones.
    if (garbage_ < 4096 || garbage_ * 2 < bytes_)
        return;
    std::vector<Block> old;
    old.swap(blocks_);
    const Mark was = {old.size(), blockSize_, blockUsed_, bytes_};
    Rewind({0, 0, 0, 0});
    auto view = [&old](std::uint64_t ref) {
        return std::string_view(
            old[ref >> (LenBits + PosBits)].get() + ((ref >> LenBits) & PosMask), ref & LenMask);
    };
    Refs fresh;
    try {
        fresh.reserve(refs_.size());
        for (const std::uint64_t ref : refs_)
            fresh.push_back(Store(view(ref)));
    } catch (const std::bad_alloc&) {
        // Compacting only saves memory: short of it, keep the lines where they are.
        blocks_.swap(old);
        blockSize_ = was.blockSize;
        blockUsed_ = was.blockUsed;
        bytes_ = was.bytes;
        return;
    }
    refs_.swap(fresh);
    garbage_ = 0;
}

void TSortedLines::AddBulk(
    const std::function<void(const std::function<void(std::string_view)>&)>& source) {
    const std::size_t before = refs_.size();
    const Mark mark = Position();
    PagesAhead pages;
    struct Bulk {
        TSortedLines& list;
        void End() {
            list.bulk_ = false;
            if (list.pagesAhead_)
                list.pagesAhead_->Stop();
            list.pagesAhead_ = nullptr;
            list.ahead_.clear();
            list.spare_.clear();
        }
        ~Bulk() { End(); }
    } bulk{*this};
    bulk_ = true;
    pagesAhead_ = &pages;
    try {
        source([this](std::string_view line) { refs_.push_back(Store(line)); });
        bulk.End();
        SortNew(before);
    } catch (...) {
        // A source that fails part-way leaves the list as it was.
        refs_.resize(before);
        Rewind(mark);
        throw;
    }
}

// Sorts the lines from `from` on, which were just stored, into the list: a stable sort
// keeps present lines ahead of new equal ones, and new ones in the order given, which is
// the order that adding them one by one produces.
void TSortedLines::SortNew(std::size_t from) {
    const std::size_t added = refs_.size() - from;
    if (added == 0)
        return;
    const TTextOf text = [this](std::uint64_t ref, char*) { return View(ref); };
    const TPrefetch prefetch = [this](std::uint64_t ref) { PrefetchRef(ref); };
    const std::size_t kept = StableSortByText(refs_.data() + from, added, text,
                                              !acceptDuplicates_ && from == 0, prefetch);
    for (std::size_t k = from + kept; k < refs_.size(); ++k)
        garbage_ += refs_[k] & LenMask;
    refs_.resize(from + kept);
    if (from > 0) {
        auto less = [this](std::uint64_t a, std::uint64_t b) {
            return CompareText(View(a), View(b)) < 0;
        };
        std::inplace_merge(refs_.begin(), refs_.begin() + std::ptrdiff_t(from), refs_.end(), less);
        if (!acceptDuplicates_) {
            auto equal = [this](std::uint64_t a, std::uint64_t b) {
                return CompareText(View(a), View(b)) == 0;
            };
            auto end = std::unique(refs_.begin(), refs_.end(), equal);
            for (auto it = end; it != refs_.end(); ++it)
                garbage_ += *it & LenMask;
            refs_.erase(end, refs_.end());
        }
    }
    MaybeCompact();
}

void TSortedLines::AddBulk(const std::vector<std::string>& lines) {
    AddBulk([&lines](const std::function<void(std::string_view)>& add) {
        for (const std::string& line : lines)
            add(line);
    });
}

void TSortedLines::Swap(TSortedLines& other) {
    blocks_.swap(other.blocks_);
    std::swap(blockSize_, other.blockSize_);
    std::swap(blockUsed_, other.blockUsed_);
    std::swap(bytes_, other.bytes_);
    refs_.swap(other.refs_);
    std::swap(garbage_, other.garbage_);
}

void TSortedLines::Reserve(std::size_t bytes) {
    // A block's tail that cannot take the next line is left empty, so each block holds at
    // least its size less the longest line.
    const std::size_t perBlock = LargestBlock - MaxRewrite;
    const std::size_t blocks = bytes == 0 ? 0 : bytes / perBlock + 2;
    blocks_.reserve(blocks_.size() + blocks);
    spare_.reserve(blocks);
    if (spare_.size() < blocks)
        NewBlocks(spare_, blocks - spare_.size());
}

namespace {
// The stretches of items MoveRewritten sorts by block on the cores.
std::size_t ScatterChunks(std::size_t count) {
    return std::clamp<std::size_t>(count / 65536, 1, std::size_t(WorkerCount()) * 2);
}

// Lines per piece handed to a writer: a few hundred kilobytes, as WriteLinePieces makes them.
constexpr std::size_t LinesPerPiece = 4096;
// Pieces a sort while writing builds ahead of the writer, on two cores as on more.
constexpr std::size_t LeastPiecesAhead = 4;
} // namespace

void TSortedLines::RewriteAll(const TRewriteSteps& steps) {
    const TRewrite& first = steps.First;
    const TRewrite* then = steps.Then ? &steps.Then : nullptr;
    // The whole rewrite, both steps when there are two.
    const TRewrite both = [&](std::string_view line, char* out) {
        char middle[MaxRewrite];
        return (*then)(std::string_view(middle, first(line, middle)), out);
    };
    const TRewrite& rewrite = then ? both : first;
    const bool dropEqualBefore = steps.DropEqualBefore && acceptDuplicates_;
    const bool dropEqualAfter = steps.DropEqualAfter || !acceptDuplicates_;
    const std::size_t n = refs_.size();
    if (n == 0)
        return;

    // New lengths by old length, for a rewrite by columns of lines no longer than a rewrite.
    std::uint16_t newLength[MaxRewrite];
    bool byColumns = steps.ByColumns;
    if (byColumns) {
        char blanks[MaxRewrite], out[MaxRewrite];
        std::memset(blanks, ' ', sizeof blanks);
        for (std::size_t len = 0; len < MaxRewrite; ++len)
            newLength[len] = std::uint16_t(rewrite(std::string_view(blanks, len), out));
        for (std::size_t k = 0; k < n && byColumns; ++k)
            byColumns = (refs_[k] & LenMask) < MaxRewrite;
    }
    bool keepsOrder = byColumns && !then && steps.KeepsOrderFrom < steps.KeepsOrderTo;
    for (std::size_t k = 0; k < n && keepsOrder; ++k) {
        const std::size_t length = refs_[k] & LenMask;
        keepsOrder = length >= steps.KeepsOrderFrom && length < steps.KeepsOrderTo;
    }

    // First, looking only: which lines equal the one before them, and how much room the
    // lines that grow will need.
    TSystemArray<unsigned char> equal(dropEqualBefore ? n : 0);
    std::atomic<std::size_t> dropped{0}, growth{0}, total{0};
    Spread(n, [&](std::size_t lo, std::size_t hi) {
        char out[MaxRewrite];
        std::size_t drops = 0, grows = 0, all = 0;
        for (std::size_t k = lo; k < hi; ++k) {
            if (equal)
                Prefetch(k + ReadAhead);
            const std::string_view line = View(refs_[k]);
            if (equal) {
                equal[k] = k > 0 && CompareText(View(refs_[k - 1]), line) == 0;
                if (equal[k]) {
                    ++drops;
                    continue;
                }
            }
            const std::size_t size = byColumns ? newLength[line.size()] : rewrite(line, out);
            all += size;
            if (size > line.size())
                grows += size;
        }
        dropped += drops;
        growth += grows;
        total += all;
    });
    // When most lines grow (a change to long names), all of them move to fresh blocks and
    // each old block goes as soon as its lines are out: the catalog is never held twice.
    const bool moving = growth * 2 > total;

    Refs kept;
    Refs* items = &refs_;
    if (dropped > 0 || then) {
        // With Then, the first sort must not leave the list in an order its lines do not
        // have, should the second one fail. The copy is made on the cores, each its part:
        // its pages are fresh, and zeroing them takes longer than the copying.
        const std::size_t parts = n < SequentialBelow ? 1 : std::size_t(WorkerCount()) * 4;
        const std::size_t size = (n + parts - 1) / parts;
        std::vector<std::size_t> at(parts + 1, 0);
        if (equal) {
            ParallelFor(parts, [&](std::size_t p) {
                for (std::size_t k = p * size; k < std::min(n, (p + 1) * size); ++k)
                    at[p + 1] += !equal[k];
            });
            for (std::size_t p = 0; p < parts; ++p)
                at[p + 1] += at[p];
        } else {
            for (std::size_t p = 0; p <= parts; ++p)
                at[p] = std::min(n, p * size);
        }
        kept.ResizeForOverwrite(at[parts]);
        ParallelFor(parts, [&](std::size_t p) {
            std::uint64_t* out = kept.data() + at[p];
            for (std::size_t k = p * size; k < std::min(n, (p + 1) * size); ++k)
                if (!equal || !equal[k])
                    *out++ = refs_[k];
        });
        items = &kept;
    }
    equal = {};
    if (!then && !moving) {
        RewriteThenSort(rewrite, items == &refs_ ? nullptr : &kept, growth, dropEqualAfter,
                        steps.Handoff);
        return;
    }
    const TPrefetch prefetch = [this](std::uint64_t ref) { PrefetchRef(ref); };
    // Lines that keep their order are not sorted again: of equal ones, those after the
    // first are found as the file is written, or before they move when it was not.
    const bool dropsFound = moving && keepsOrder && dropEqualAfter;
    TSystemArray<unsigned char> same;
    bool found = false;
    std::vector<Block> fresh, pool;
    TSystemArray<std::uint32_t> byBlock;
    std::vector<std::size_t> starts, counts;
    try {
        if (moving) {
            const std::size_t blocks = total / (LargestBlock - MaxRewrite) + WorkerCount() + 1;
            fresh.reserve(blocks);
            while (fresh.size() < blocks)
                fresh.push_back(NewBlock(LargestBlock, false));
            byBlock = TSystemArray<std::uint32_t>(items->size());
            starts.assign(blocks_.size() + 1, 0);
            counts.assign(blocks_.size() * ScatterChunks(items->size()), 0);
            pool.resize(blocks_.size());
        } else {
            Reserve(growth);
        }
        const TTextOf firstText = [&](std::uint64_t ref, char* scratch) {
            return std::string_view(scratch, first(View(ref), scratch));
        };
        if (dropsFound)
            same = TSystemArray<unsigned char>(items->size());
        else if (!(moving && keepsOrder))
            items->resize(StableSortByText(items->data(), items->size(), firstText, dropEqualAfter,
                                           prefetch));
        if (then) {
            const TTextOf text = [&](std::uint64_t ref, char* scratch) {
                return std::string_view(scratch, rewrite(View(ref), scratch));
            };
            items->resize(
                StableSortByText(items->data(), items->size(), text, !acceptDuplicates_, prefetch));
        }
    } catch (...) {
        spare_.clear();
        throw;
    }

    // Nothing can fail from here on: the lines that fit are rewritten in place, side by
    // side; those that grow go, one after the other, into the room made for them.
    bool finished = false;
    const std::function<void()> finish = [&] {
        if (std::exchange(finished, true))
            return;
        if (moving) {
            if (dropsFound) {
                Refs& lines = *items;
                if (!found)
                    MarkEqualToPrevious(lines, same.data());
                std::size_t left = 0;
                for (std::size_t k = 0; k < lines.size(); ++k)
                    if (!same[k])
                        lines[left++] = lines[k];
                lines.resize(left);
                same = {};
            }
            MoveRewritten(items->data(), items->size(), rewrite, fresh, pool, byBlock.data(),
                          starts, counts);
            pool.clear();
            if (items != &refs_)
                refs_.swap(kept);
            garbage_ = 0;
            return;
        }
        RewriteInPlace(*items, rewrite);
        if (items != &refs_)
            refs_.swap(kept);
        CountGarbage();
    };
    if (!steps.Handoff) {
        finish();
        return;
    }
    if (!moving) {
        finish();
        steps.Handoff([this](const TByteSink& write) { WriteLines(write); }, [] {});
        return;
    }
    // The lines that move are handed over as they will be, before they move.
    const TLinesContent planned = [&](const TByteSink& write) {
        const Refs& lines = *items;
        if (dropsFound) {
            WriteRewritten(lines, rewrite, same.data(), write);
            found = true;
            return;
        }
        WriteLinePieces(
            lines.size(),
            [&](std::size_t k, char* scratch) {
                return std::string_view(scratch, rewrite(View(lines[k]), scratch));
            },
            write, [&](std::size_t k) { PrefetchRef(lines[k]); });
    };
    try {
        steps.Handoff(planned, finish);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TSortedLines::MarkEqualToPrevious(const Refs& lines, unsigned char* same) const {
    Spread(lines.size(), [&](std::size_t lo, std::size_t hi) {
        for (std::size_t k = lo; k < hi; ++k) {
            if (k + ReadAhead < hi)
                PrefetchRef(lines[k + ReadAhead]);
            same[k] = k > 0 && CompareText(View(lines[k - 1]), View(lines[k])) == 0;
        }
    });
}

void TSortedLines::WriteRewritten(const Refs& lines, const TRewrite& rewrite, unsigned char* same,
                                  const TByteSink& write) const {
    // A few hundred kilobytes a piece, as WriteLinePieces makes them.
    constexpr std::size_t PerPiece = 4096;
    const auto build = [&](std::size_t from, std::size_t to, TPiece& piece) {
        char out[MaxRewrite];
        piece.Clear();
        piece.Reserve((to - from) * (MaxRewrite + 2));
        std::string_view previous = from > 0 ? View(lines[from - 1]) : std::string_view();
        for (std::size_t k = from; k < to; ++k) {
            if (k + ReadAhead < to)
                PrefetchRef(lines[k + ReadAhead]);
            const std::string_view line = View(lines[k]);
            same[k] = k > 0 && CompareText(previous, line) == 0;
            previous = line;
            if (!same[k])
                piece.Append(std::string_view(out, rewrite(line, out))).Append("\r\n");
        }
    };
    const std::size_t count = lines.size();
    const std::size_t pieces = (count + PerPiece - 1) / PerPiece;
    if (pieces <= 1) {
        TPiece piece;
        build(0, count, piece);
        if (!piece.Empty())
            write(piece.View());
        return;
    }
    const std::size_t batch = std::min<std::size_t>(std::max(1u, WorkerCount()), pieces);
    std::size_t next = 0;
    ProduceWhileWriting(
        [&](std::vector<TPiece>& built) {
            const std::size_t made = std::min(batch, pieces - next);
            built.resize(made);
            ParallelFor(made, [&](std::size_t p) {
                const std::size_t from = (next + p) * PerPiece;
                build(from, std::min(count, from + PerPiece), built[p]);
            });
            next += made;
            return next < pieces;
        },
        write, pieces);
}

void TSortedLines::CountGarbage() {
    std::size_t live = 0;
    for (const std::uint64_t ref : refs_)
        live += ref & LenMask;
    garbage_ = bytes_ - live;
    MaybeCompact();
}

void TSortedLines::RewriteThenSort(const TRewrite& rewrite, Refs* kept, std::size_t growth,
                                   bool dropEqualAfter, const THandoff& handoff) {
    // The room is made before any line changes: from the rewrite on nothing can fail.
    try {
        Reserve(growth);
    } catch (...) {
        spare_.clear();
        throw;
    }
    // The sort's first bytes are kept as the lines are rewritten, so it need not read them
    // all again; short of room for them it reads them. Not beside a copy of the references:
    // the two would take more room than the sort takes after.
    std::optional<TSortKeys> keys;
    try {
        if (!kept)
            keys.emplace(refs_.size());
    } catch (...) {
    }
    RewriteInPlace(kept ? *kept : refs_, rewrite, keys ? &*keys : nullptr);
    if (kept) {
        refs_.swap(*kept);
        *kept = Refs();
    }
    if (handoff && keys && SortWhileHanding(dropEqualAfter, *keys, handoff))
        return;
    SortStored(dropEqualAfter, keys ? &*keys : nullptr);
    CountGarbage();
    if (handoff)
        handoff([this](const TByteSink& write) { WriteLines(write); }, [] {});
}

bool TSortedLines::SortWhileHanding(bool firstOfEquals, TSortKeys& keys, const THandoff& handoff) {
    // The texts asked for are read past the bytes kept, often in the line's second cache line.
    const TPrefetch prefetch = [this](std::uint64_t ref) {
        const std::string_view line = View(ref);
        __builtin_prefetch(line.data());
        if (line.size() > 1)
            __builtin_prefetch(line.data() + line.size() - 1);
    };
    const TTextOf text = [this](std::uint64_t ref, char*) { return View(ref); };
    std::optional<TKeySort> sort;
    try {
        sort.emplace(refs_.data(), refs_.size(), text, firstOfEquals, prefetch, keys,
                     LinesPerPiece);
    } catch (...) {
        return false;
    }
    if (!sort->Usable())
        return false;
    // The lines stand rewritten already; only their order is still to come.
    bool finished = false;
    const std::function<void()> finish = [&] {
        if (std::exchange(finished, true))
            return;
        try {
            refs_.resize(sort->Finish());
        } catch (...) {
            SortWithoutRoom(firstOfEquals);
        }
        CountGarbage();
    };
    const TLinesContent content = [&](const TByteSink& write) {
        if (finished)
            WriteLines(write);
        else
            WriteSorting(*sort, firstOfEquals, write);
    };
    try {
        handoff(content, finish);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return true;
}

void TSortedLines::WriteSorting(TKeySort& sort, bool firstOfEquals, const TByteSink& write) const {
    // The cores build the pieces whose stretches are settled, a few ahead of the writer, and
    // settle the stretches after meanwhile: the sort of the runs goes on while the file goes
    // out, and a stretch of one long run keeps only one core.
    const std::size_t count = refs_.size();
    const std::size_t pieces = (count + LinesPerPiece - 1) / LinesPerPiece;
    const std::size_t stretches = sort.Stretches();
    const auto build = [&](std::size_t p, TPiece& piece) {
        const std::size_t from = p * LinesPerPiece, to = std::min(count, from + LinesPerPiece);
        piece.Clear();
        piece.Reserve((to - from) * (MaxRewrite + 2));
        constexpr std::size_t Ahead = 12;
        for (std::size_t k = from; k < to; ++k) {
            if (k + Ahead < to) {
                const std::string_view ahead = View(sort.ItemAt(k + Ahead));
                for (std::size_t b = 0; b < ahead.size(); b += 64)
                    __builtin_prefetch(ahead.data() + b);
                if (!ahead.empty())
                    __builtin_prefetch(ahead.data() + ahead.size() - 1);
            }
            if (firstOfEquals && sort.RepeatAt(k))
                continue;
            const std::string_view line = View(sort.ItemAt(k));
            char* const at = piece.Extend(line.size() + 2);
            std::memcpy(at, line.data(), line.size());
            at[line.size()] = '\r';
            at[line.size() + 1] = '\n';
        }
    };

    // Pieces built and not yet written: one a core, and two for the writer.
    const std::size_t window = std::max<std::size_t>(LeastPiecesAhead, WorkerCount()) + 2;
    std::vector<TPiece> slots(window);
    std::vector<unsigned char> built(window, 0), settled(stretches, 0);
    std::mutex mutex;
    std::condition_variable work, wrote;
    std::size_t nextStretch = 0, settledTo = 0, nextPiece = 0, written = 0;
    bool stop = false;
    std::exception_ptr failure;
    // Piece p can be built once the stretches that reach into it are settled.
    const auto buildable = [&](std::size_t p) {
        return settledTo == stretches ||
               sort.StretchBegin(settledTo) >= std::min(count, (p + 1) * LinesPerPiece);
    };
    const auto cores = [&](std::size_t) {
        std::unique_lock<std::mutex> lock(mutex);
        try {
            while (!stop && nextPiece < pieces) {
                if (nextPiece < written + window && buildable(nextPiece)) {
                    const std::size_t p = nextPiece++;
                    lock.unlock();
                    build(p, slots[p % window]);
                    lock.lock();
                    built[p % window] = 1;
                    wrote.notify_all();
                } else if (nextStretch < stretches) {
                    const std::size_t s = nextStretch++;
                    lock.unlock();
                    sort.Settle(s);
                    lock.lock();
                    settled[s] = 1;
                    while (settledTo < stretches && settled[settledTo])
                        ++settledTo;
                    work.notify_all();
                } else {
                    work.wait(lock);
                }
            }
        } catch (...) {
            if (!lock.owns_lock())
                lock.lock();
            if (!failure)
                failure = std::current_exception();
            stop = true;
            work.notify_all();
            wrote.notify_all();
        }
    };

    std::thread maker;
    try {
        maker = std::thread([&] {
            try {
                ParallelFor(WorkerCount(), cores);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                wrote.notify_all();
            }
        });
    } catch (const std::system_error&) {
        // Without a thread of its own the sort is ended first, then the pieces written.
        ParallelFor(stretches, [&](std::size_t s) { sort.Settle(s); });
        TPiece piece;
        for (std::size_t p = 0; p < pieces; ++p) {
            build(p, piece);
            write(piece.View());
            ReportProgress(p + 1, pieces);
        }
        return;
    }
    const auto end = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        work.notify_all();
        maker.join();
    };
    try {
        for (std::size_t p = 0; p < pieces; ++p) {
            TPiece& piece = slots[p % window];
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A writer that waits for the pieces keeps the window painted meanwhile.
                while (!wrote.wait_for(lock, std::chrono::milliseconds(10),
                                       [&] { return built[p % window] || failure; })) {
                    lock.unlock();
                    ProgressWaiting();
                    lock.lock();
                }
                if (!built[p % window])
                    break;
            }
            write(piece.View());
            {
                std::lock_guard<std::mutex> lock(mutex);
                built[p % window] = 0;
                ++written;
            }
            work.notify_all();
            ReportProgress(p + 1, pieces);
        }
    } catch (...) {
        end();
        throw;
    }
    end();
    if (failure)
        std::rethrow_exception(failure);
}

void TSortedLines::SortStored(bool firstOfEquals, TSortKeys* keys) {
    const TPrefetch prefetch = [this](std::uint64_t ref) { PrefetchRef(ref); };
    const TTextOf text = [this](std::uint64_t ref, char*) { return View(ref); };
    try {
        refs_.resize(
            keys ? StableSortByTextKeys(refs_.data(), refs_.size(), text, firstOfEquals, prefetch,
                                        *keys)
                 : StableSortByText(refs_.data(), refs_.size(), text, firstOfEquals, prefetch));
        return;
    } catch (...) {
        // Short of room for the fast sort, a sort that needs none: the lines are rewritten
        // already and must not be left out of order.
    }
    SortWithoutRoom(firstOfEquals);
}

void TSortedLines::SortWithoutRoom(bool firstOfEquals) {
    auto before = [this](std::uint64_t a, std::uint64_t b) {
        return CompareText(View(a), View(b)) < 0;
    };
    std::stable_sort(refs_.begin(), refs_.end(), before);
    if (firstOfEquals)
        refs_.erase(std::unique(refs_.begin(), refs_.end(),
                                [this](std::uint64_t a, std::uint64_t b) {
                                    return CompareText(View(a), View(b)) == 0;
                                }),
                    refs_.end());
}

void TSortedLines::RewriteInPlace(Refs& lines, const TRewrite& rewrite, TSortKeys* keys) {
    std::atomic<bool> someGrow{false};
    Spread(lines.size(), [&](std::size_t lo, std::size_t hi) {
        char out[MaxRewrite];
        std::optional<TSortKeys::TFeed> feed;
        if (keys)
            feed.emplace(*keys, lo, hi);
        for (std::size_t k = lo; k < hi; ++k) {
            if (k + ReadAhead < hi)
                PrefetchRef(lines[k + ReadAhead]);
            const std::uint64_t ref = lines[k];
            const std::string_view line = View(ref);
            const std::size_t size = rewrite(line, out);
            if (feed)
                feed->Add(std::string_view(out, size));
            if (size > line.size()) {
                lines[k] = ref | Moving;
                someGrow.store(true, std::memory_order_relaxed);
                continue;
            }
            std::memcpy(const_cast<char*>(line.data()), out, size);
            lines[k] = (ref & ~LenMask) | size;
        }
    });
    if (someGrow) {
        char out[MaxRewrite];
        for (std::uint64_t& ref : lines) {
            if (ref & Moving) {
                ref &= ~Moving;
                ref = Store(std::string_view(out, rewrite(View(ref), out)));
            }
        }
    }
    spare_.clear();
}

void TSortedLines::MoveRewritten(std::uint64_t* items, std::size_t count, const TRewrite& rewrite,
                                 std::vector<Block>& fresh, std::vector<Block>& pool,
                                 std::uint32_t* byBlock, std::vector<std::size_t>& starts,
                                 std::vector<std::size_t>& counts) {
    // The items by the block their line stands in, in the items' order within a block:
    // counted and placed on the cores, a stretch of the items each, the window's thread
    // being held otherwise for tens of milliseconds at ten million lines.
    const std::size_t old = blocks_.size();
    const std::size_t chunks = old == 0 ? 0 : counts.size() / old;
    const auto chunkBegin = [&](std::size_t c) { return c * count / chunks; };
    ParallelFor(chunks, [&](std::size_t c) {
        std::size_t* const mine = counts.data() + c * old;
        for (std::size_t k = chunkBegin(c), end = chunkBegin(c + 1); k < end; ++k)
            ++mine[items[k] >> (LenBits + PosBits)];
    });
    std::size_t at = 0;
    for (std::size_t b = 0; b < old; ++b) {
        starts[b] = at;
        for (std::size_t c = 0; c < chunks; ++c)
            at += std::exchange(counts[c * old + b], at);
    }
    starts[old] = at;
    ParallelFor(chunks, [&](std::size_t c) {
        std::size_t* const next = counts.data() + c * old;
        for (std::size_t k = chunkBegin(c), end = chunkBegin(c + 1); k < end; ++k)
            byBlock[next[items[k] >> (LenBits + PosBits)]++] = std::uint32_t(k);
    });

    // Each core fills fresh blocks of its own from the old blocks it takes in turn; a few
    // old blocks each at least, as the last fresh block of each core is left part empty.
    const std::size_t lanes =
        std::clamp<std::size_t>(std::min<std::size_t>(WorkerCount(), old / 8), 1, 256);
    // A cache line each: the lanes change theirs at every line.
    struct alignas(64) Lane {
        std::size_t block = SIZE_MAX, used = 0, bytes = 0;
    };
    Lane laneState[256]; // as many as there may be cores; nothing may be allocated here
    std::atomic<std::size_t> nextOld{0}, nextFresh{0};
    // Old blocks whose lines are out are filled again before fresh ones: their pages are
    // there already, where a fresh block's are zeroed by the system as they are first
    // written. A fresh block given up for one stays behind the pool's top until the end.
    std::size_t pooled = 0;
    std::atomic_flag poolBusy;
    auto lock = [&poolBusy] {
        while (poolBusy.test_and_set(std::memory_order_acquire))
            poolBusy.wait(true, std::memory_order_relaxed);
    };
    auto unlock = [&poolBusy] {
        poolBusy.clear(std::memory_order_release);
        poolBusy.notify_one();
    };
    ParallelFor(lanes, [&](std::size_t l) {
        Lane& lane = laneState[l];
        char out[MaxRewrite];
        for (std::size_t b; (b = nextOld.fetch_add(1)) < old;) {
            for (std::size_t j = starts[b]; j < starts[b + 1]; ++j) {
                // The items of a block stand all over the list, their lines all over the
                // block: both are asked for ahead, the item first.
                if (j + 2 * ReadAhead < starts[b + 1])
                    __builtin_prefetch(items + byBlock[j + 2 * ReadAhead]);
                if (j + ReadAhead < starts[b + 1])
                    PrefetchRef(items[byBlock[j + ReadAhead]]);
                std::uint64_t& ref = items[byBlock[j]];
                const std::size_t size = rewrite(View(ref), out);
                if (lane.block == SIZE_MAX || LargestBlock - lane.used < size) {
                    lane.block = nextFresh.fetch_add(1);
                    lane.used = 0;
                    lock();
                    if (pooled > 0)
                        fresh[lane.block].swap(pool[--pooled]);
                    unlock();
                }
                std::memcpy(fresh[lane.block].get() + lane.used, out, size);
                ref = (std::uint64_t(lane.block) << (LenBits + PosBits)) |
                      (std::uint64_t(lane.used) << LenBits) | size;
                lane.used += size;
                lane.bytes += size;
            }
            if (blocks_[b].get_deleter().size == LargestBlock) {
                lock();
                pool[pooled++].swap(blocks_[b]);
                unlock();
            }
            blocks_[b].reset();
        }
    });

    const std::size_t taken = nextFresh.load();
    fresh.resize(taken);
    blocks_.swap(fresh);
    fresh.clear();
    bytes_ = 0;
    blockSize_ = LargestBlock;
    blockUsed_ = LargestBlock;
    for (std::size_t l = 0; l < lanes; ++l) {
        const Lane& lane = laneState[l];
        bytes_ += lane.bytes;
        if (taken > 0 && lane.block == taken - 1)
            blockUsed_ = lane.used;
    }
    if (taken == 0) {
        blockSize_ = 0;
        blockUsed_ = 0;
    }
}

std::ptrdiff_t
TSortedLines::Scan(int start,
                   const std::function<std::ptrdiff_t(std::size_t, std::size_t)>& part) const {
    const std::size_t from = std::size_t(std::max(start, 0));
    const std::size_t n = refs_.size();
    if (from >= n)
        return -1;
    if (n - from < SequentialBelow || WorkerCount() == 1)
        return part(from, n);
    // Parts are handed out from the top, and none starts past a row already found, so the
    // cores look at little more than the rows up to the first match.
    const std::size_t size = std::max<std::size_t>(4096, (n - from) / (WorkerCount() * 16));
    const std::size_t parts = (n - from + size - 1) / size;
    std::atomic<std::size_t> first{n};
    ParallelFor(parts, [&](std::size_t p) {
        const std::size_t lo = from + p * size;
        if (lo >= first.load(std::memory_order_relaxed))
            return;
        const std::ptrdiff_t found = part(lo, std::min(n, lo + size));
        if (found < 0)
            return;
        std::size_t seen = first.load(std::memory_order_relaxed);
        while (std::size_t(found) < seen &&
               !first.compare_exchange_weak(seen, std::size_t(found), std::memory_order_relaxed)) {
        }
    });
    return first.load() < n ? std::ptrdiff_t(first.load()) : -1;
}

std::vector<std::string> TSortedLines::ToVector() const {
    std::vector<std::string> out;
    out.reserve(refs_.size());
    for (std::uint64_t ref : refs_)
        out.emplace_back(View(ref));
    return out;
}

TFileStamp TStringList::LoadFromFile(const std::string& path) {
    // A file that fails part-way leaves the list empty, never half-read.
    Clear();
    TFileStamp stamp;
    AddBulk([&](const std::function<void(std::string_view)>& add) {
        stamp = ReadTextLines(path, add);
    });
    return stamp;
}

TFileStamp TStringList::SaveToFile(const std::string& path, TReplace mode) const {
    return WriteTextLines(
        path, Count(), [this](int i) { return (*this)[i]; }, mode);
}

} // namespace platform
