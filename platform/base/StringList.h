// SPDX-License-Identifier: GPL-3.0-or-later
// Sorted lines in the one case-insensitive order, stored compactly: the bytes of all lines
// in a few large blocks and an 8-byte reference per line, so a million catalog lines cost
// little more than the file they came from. Blocks never move, so growing the store copies
// nothing and never holds the lines twice.
//
// TSortedLines serves both the list box (equal lines accepted, a new one placed after its
// equals) and the string lists (a line equal to one present is ignored). Bulk additions sort
// once, stably, and give exactly the result of adding the lines one by one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TSortedLines {
public:
    explicit TSortedLines(bool acceptDuplicates) : acceptDuplicates_(acceptDuplicates) {}

    int Count() const { return int(refs_.size()); }
    bool Empty() const { return refs_.empty(); }
    // The view lasts until the next change of the list.
    std::string_view operator[](int index) const;
    std::string Get(int index) const { return std::string((*this)[index]); }

    // The index of the new line; when duplicates are ignored and an equal line is present,
    // the index of that line and nothing is added.
    int Add(std::string_view line);
    // True when an equal line is present; index is then the first of them, otherwise the
    // place where the line would go.
    bool Find(std::string_view line, int& index) const;
    int IndexOf(std::string_view line) const;
    // Where Add would put the line; -1 when it would be ignored as a duplicate.
    int PlaceFor(std::string_view line) const;
    void Delete(int index);
    void Clear();

    // Adds many lines with one stable sort; equal to calling Add for each in turn.
    void AddBulk(const std::function<void(const std::function<void(std::string_view)>&)>& source);
    void AddBulk(const std::vector<std::string>& lines);
    // Swaps the lines, not the duplicate rules.
    void Swap(TSortedLines& other);

    std::vector<std::string> ToVector() const;

private:
    std::uint64_t Store(std::string_view line);
    std::string_view View(std::uint64_t ref) const;
    void MaybeCompact();

    struct Mark {
        std::size_t blocks, blockSize, blockUsed, bytes;
    };
    Mark Position() const { return {blocks_.size(), blockSize_, blockUsed_, bytes_}; }
    void Rewind(const Mark& mark);

    struct BlockFree {
        std::size_t size = 0;
        void operator()(char* block) const;
    };
    using Block = std::unique_ptr<char[], BlockFree>;
    static Block NewBlock(std::size_t size);

    bool acceptDuplicates_;
    std::vector<Block> blocks_;
    std::size_t blockSize_ = 0; // capacity of the last block
    std::size_t blockUsed_ = 0; // bytes taken in the last block
    std::size_t bytes_ = 0;     // bytes stored, deleted ones included
    std::vector<std::uint64_t> refs_;
    std::size_t garbage_ = 0;
};

// The sorted string list of the group names and the scratch list: equal texts are ignored.
class TStringList : public TSortedLines {
public:
    TStringList() : TSortedLines(false) {}

    // Replaces the content with the file's lines.
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;
};

} // namespace platform
