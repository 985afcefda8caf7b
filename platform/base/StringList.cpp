// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/StringList.h"

#include "platform/base/TextCompare.h"
#include "platform/base/TextFile.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace platform {

namespace {

// A reference: the line's length, its place in its block, the block's number.
constexpr int LenBits = 16;
constexpr int PosBits = 20;
constexpr std::uint64_t LenMask = (std::uint64_t(1) << LenBits) - 1;
constexpr std::uint64_t PosMask = (std::uint64_t(1) << PosBits) - 1;
constexpr std::size_t FirstBlock = 4096;
constexpr std::size_t LargestBlock = std::size_t(1) << PosBits;
constexpr std::size_t ReadAhead = 16;

using Refs = std::vector<std::uint64_t>;

// Merges the sorted stretches [lo, mid) and [mid, hi), the left one first among equals.
template <class Less>
void MergeRuns(Refs::iterator lo, Refs::iterator mid, Refs::iterator hi, Refs& buffer, Less& less) {
    if (!less(*mid, *(mid - 1)))
        return;
    buffer.assign(lo, mid);
    auto a = buffer.begin();
    auto b = mid;
    auto out = lo;
    while (a != buffer.end() && b != hi)
        *out++ = less(*b, *a) ? *b++ : *a++;
    std::copy(a, buffer.end(), out);
}

// A stable sort that first looks for the ascending stretches the lines already form: lines
// read in order, or turned from group order back into file-name order (one stretch per
// group), then cost a few merges instead of a whole sort. The result is the stable sort's.
template <class Less> void StableSortRuns(Refs::iterator first, Refs::iterator last, Less less) {
    const std::ptrdiff_t n = last - first;
    std::vector<std::ptrdiff_t> bounds{0};
    const std::size_t most = std::size_t(n / 8) + 2;
    for (std::ptrdiff_t i = 1; i < n; ++i) {
        if (less(first[i], first[i - 1])) {
            bounds.push_back(i);
            if (bounds.size() > most) {
                std::stable_sort(first, last, less);
                return;
            }
        }
    }
    bounds.push_back(n);
    Refs buffer;
    while (bounds.size() > 2) {
        std::vector<std::ptrdiff_t> merged{0};
        std::size_t j = 0;
        for (; j + 2 < bounds.size(); j += 2) {
            MergeRuns(first + bounds[j], first + bounds[j + 1], first + bounds[j + 2], buffer,
                      less);
            merged.push_back(bounds[j + 2]);
        }
        if (j + 1 < bounds.size())
            merged.push_back(bounds.back());
        bounds.swap(merged);
    }
}

} // namespace

// Full-sized blocks come straight from the system and go back to it whole when freed. From
// the heap they would stay behind between its small allocations once a list is cleared,
// and the list refilled next (a change of order) would need fresh memory beside them.
// A block is made only to be filled, so its pages are taken in one go.
TSortedLines::Block TSortedLines::NewBlock(std::size_t size) {
    if (size < LargestBlock)
        return Block(new char[size], BlockFree{size});
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return Block(static_cast<char*>(block), BlockFree{size});
}

void TSortedLines::BlockFree::operator()(char* block) const {
    if (size < LargestBlock)
        delete[] block;
    else
        ::munmap(block, size);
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
        const std::size_t size = std::max(next, line.size());
        blocks_.push_back(NewBlock(size));
        blockSize_ = size;
        blockUsed_ = 0;
    }
    const std::uint64_t pos = blockUsed_;
    if (!line.empty())
        std::memcpy(blocks_.back().get() + pos, line.data(), line.size());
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
    // Lines are read mostly in list order, and once sorted their bytes lie scattered over
    // the blocks: asking for a line a little ahead hides most of the wait for memory.
    if (std::size_t ahead = std::size_t(index) + ReadAhead; ahead < refs_.size()) {
        const std::uint64_t ref = refs_[ahead];
        __builtin_prefetch(blocks_[ref >> (LenBits + PosBits)].get() +
                           ((ref >> LenBits) & PosMask));
    }
    return View(refs_[std::size_t(index)]);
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

void TSortedLines::Clear() {
    refs_.clear();
    refs_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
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
    try {
        source([this](std::string_view line) { refs_.push_back(Store(line)); });
    } catch (...) {
        // A source that fails part-way leaves the list as it was.
        refs_.resize(before);
        Rewind(mark);
        throw;
    }
    if (refs_.size() == before)
        return;
    // A stable sort keeps present lines ahead of new equal ones, and new ones in the order
    // given: the order that adding them one by one produces.
    auto less = [this](std::uint64_t a, std::uint64_t b) {
        return CompareText(View(a), View(b)) < 0;
    };
    if (before == 0) {
        StableSortRuns(refs_.begin(), refs_.end(), less);
    } else {
        StableSortRuns(refs_.begin() + std::ptrdiff_t(before), refs_.end(), less);
        std::inplace_merge(refs_.begin(), refs_.begin() + std::ptrdiff_t(before), refs_.end(),
                           less);
    }
    if (!acceptDuplicates_) {
        auto equal = [this](std::uint64_t a, std::uint64_t b) {
            return CompareText(View(a), View(b)) == 0;
        };
        auto end = std::unique(refs_.begin(), refs_.end(), equal);
        for (auto it = end; it != refs_.end(); ++it)
            garbage_ += *it & LenMask;
        refs_.erase(end, refs_.end());
        MaybeCompact();
    }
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

std::vector<std::string> TSortedLines::ToVector() const {
    std::vector<std::string> out;
    out.reserve(refs_.size());
    for (std::uint64_t ref : refs_)
        out.emplace_back(View(ref));
    return out;
}

void TStringList::LoadFromFile(const std::string& path) {
    // A file that fails part-way leaves the list empty, never half-read.
    Clear();
    AddBulk(
        [&path](const std::function<void(std::string_view)>& add) { ReadTextLines(path, add); });
}

void TStringList::SaveToFile(const std::string& path) const {
    WriteTextLines(path, Count(), [this](int i) { return (*this)[i]; });
}

} // namespace platform
