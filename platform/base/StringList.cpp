#include "StringList.h"

#include "TextCompare.h"
#include "TextFile.h"

#include <algorithm>
#include <stdexcept>

namespace qiva {

namespace {

constexpr int LenBits = 16;
constexpr std::uint64_t LenMask = (std::uint64_t(1) << LenBits) - 1;

} // namespace

std::uint64_t TSortedLines::Store(std::string_view line) {
    if (line.size() > LenMask)
        line = line.substr(0, LenMask);
    const std::uint64_t offset = arena_.size();
    arena_.append(line);
    return (offset << LenBits) | line.size();
}

std::string_view TSortedLines::View(std::uint64_t ref) const {
    return std::string_view(arena_.data() + (ref >> LenBits), ref & LenMask);
}

std::string_view TSortedLines::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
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
    arena_.clear();
    arena_.shrink_to_fit();
    garbage_ = 0;
}

void TSortedLines::MaybeCompact() {
    // Deleted lines leave their bytes behind; rebuild once they outweigh the live ones.
    if (garbage_ < 4096 || garbage_ * 2 < arena_.size())
        return;
    std::string fresh;
    fresh.reserve(arena_.size() - garbage_);
    for (std::uint64_t& ref : refs_) {
        const std::string_view s = View(ref);
        const std::uint64_t offset = fresh.size();
        fresh.append(s);
        ref = (offset << LenBits) | s.size();
    }
    arena_.swap(fresh);
    garbage_ = 0;
}

void TSortedLines::AddBulk(
    const std::function<void(const std::function<void(std::string_view)>&)>& source) {
    const std::size_t before = refs_.size();
    const std::size_t arenaBefore = arena_.size();
    try {
        source([this](std::string_view line) { refs_.push_back(Store(line)); });
    } catch (...) {
        // A source that fails part-way leaves the list as it was.
        refs_.resize(before);
        arena_.resize(arenaBefore);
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
        std::stable_sort(refs_.begin(), refs_.end(), less);
    } else {
        std::stable_sort(refs_.begin() + std::ptrdiff_t(before), refs_.end(), less);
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
    arena_.swap(other.arena_);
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

} // namespace qiva
