// SPDX-License-Identifier: GPL-3.0-or-later
// Sorted lines in the one case-insensitive order, stored compactly: the bytes of all lines
// in a few large blocks and an 8-byte reference per line, so a million catalog lines cost
// little more than the file they came from. Blocks never move, so growing the store copies
// nothing and never holds the lines twice.
//
// TSortedLines serves both the list box (equal lines accepted, a new one placed after its
// equals) and the string lists (a line equal to one present is ignored). Bulk additions sort
// once, stably, and give exactly the result of adding the lines one by one. The work on a
// whole list (sorting, rewriting, searching) is spread over the cores.
#pragma once

#include "platform/base/FileStamp.h"
#include "platform/base/SafeWrite.h"
#include "platform/base/SystemMemory.h"
#include "platform/base/TextSortKeys.h"

#include <cstddef>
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

    // Puts line(k) at rows[k] of the list that results, rows ascending: where an undone
    // deletion had them. The caller keeps the order; a failure leaves the list as it was.
    void InsertRows(const std::vector<int>& rows,
                    const std::function<std::string_view(std::size_t)>& line);
    // Takes the rows, ascending, out in one pass.
    void DeleteRows(const std::vector<int>& rows);

    // Adds many lines with one stable sort; equal to calling Add for each in turn.
    void AddBulk(const std::function<void(const std::function<void(std::string_view)>&)>& source);
    void AddBulk(const std::vector<std::string>& lines);
    // Swaps the lines, not the duplicate rules.
    void Swap(TSortedLines& other);

    // Writes the new form of a line into out, which holds MaxRewrite bytes, and returns its
    // length. Called from several threads at once, so it must only read shared state.
    static constexpr std::size_t MaxRewrite = 256;
    using TRewrite = std::function<std::size_t(std::string_view line, char* out)>;

    // Hands write the lines, each followed by CR LF, in large pieces, in order.
    using TByteSink = std::function<void(std::string_view)>;
    using TLinesContent = std::function<void(const TByteSink& write)>;
    // Given the rewritten lines in their new order and a call that puts them into the list,
    // before the list holds them where that takes long: a writer puts them in while its file
    // is flushed. The call may be made or not; it takes effect once.
    using THandoff =
        std::function<void(const TLinesContent& lines, const std::function<void()>& put)>;

    struct TRewriteSteps {
        TRewrite First = {};
        bool DropEqualBefore = false;
        bool DropEqualAfter = false;
        TRewrite Then = {}; // none when empty
        // The length of a rewritten line follows from the old length alone, as with a
        // rewrite by fixed columns: what grows is then known without reading the lines.
        bool ByColumns = false;
        // With ByColumns and no Then: the old lengths [KeepsOrderFrom, KeepsOrderTo) for
        // which the rewrite keeps how any two lines compare, as blanks put in at a column
        // that all such lines reach do. Lines that all have one and move (they grow) are
        // not sorted again.
        std::size_t KeepsOrderFrom = 0, KeepsOrderTo = 0;
        THandoff Handoff = {}; // none when empty
    };

    // Rewrites every line and sorts the lines again, with exactly the result of taking them
    // out in their order, dropping each line equal to the one before it with
    // DropEqualBefore (a pass through a sorted string list), and adding the lines rewritten
    // by First one by one to an empty list of this kind, where with DropEqualAfter only the
    // first of equal rewritten lines is kept. With Then, the lines of that list are taken
    // out in their order, rewritten once more and added one by one to an empty list of this
    // kind again. A line that does not grow is rewritten where it stands; when most grow,
    // all move to fresh blocks, each old block let go once its lines are out. So the lines
    // are never held twice. The list is as it was when it throws before Handoff is called;
    // from then on it ends rewritten, whatever Handoff does, and what Handoff throws passes on.
    void RewriteAll(const TRewriteSteps& steps);

    // The first index from start on whose line satisfies match, -1 when there is none:
    // what looking at the lines one by one finds. The lines are looked at on several
    // cores at once, so match must only read shared state.
    template <class Match> int FindFrom(int start, const Match& match) const {
        return int(Scan(start, [&](std::size_t lo, std::size_t hi) -> std::ptrdiff_t {
            for (std::size_t i = lo; i < hi; ++i) {
                Prefetch(i + ReadAhead);
                if (match(View(refs_[i])))
                    return std::ptrdiff_t(i);
            }
            return -1;
        }));
    }

    std::vector<std::string> ToVector() const;

    // Asks for a line that will be wanted soon, so its memory is on the way meanwhile.
    void Prefetch(std::size_t index) const;
    // The lines of rows [from, to) into out, in one pass over their references: for a reader
    // that walks many stretches of the list side by side. The views last as operator[]'s do.
    void ViewRows(std::size_t from, std::size_t to, std::string_view* out) const;
    // Hands the lines, each followed by CR LF, to write in large pieces, in order: the
    // bytes of writing them one by one.
    void WriteLines(const std::function<void(std::string_view)>& write) const;

    // Where a line's bytes lie, for a reader that visits many lines in the order they lie in
    // memory rather than in the list's: its block (below BlockCount()), its offset in that
    // block (below 2^21) and its length. The bytes last as operator[]'s views do.
    struct TStored {
        std::uint32_t Block, Offset, Length;
    };
    TStored StoredAt(std::size_t index) const {
        const std::uint64_t ref = refs_[index];
        return {std::uint32_t(ref >> 37), std::uint32_t(ref >> 16) & 0x1fffff,
                std::uint32_t(ref & 0xffff)};
    }
    std::size_t BlockCount() const { return blocks_.size(); }
    const char* BlockBytes(std::size_t block) const { return blocks_[block].get(); }

private:
    static constexpr std::size_t ReadAhead = 16;

    std::uint64_t Store(std::string_view line);
    std::string_view View(std::uint64_t ref) const;
    void PrefetchRef(std::uint64_t ref) const;
    void MaybeCompact();
    void SortNew(std::size_t from);
    // Makes room for lines of `bytes` in all, so storing them cannot fail.
    void Reserve(std::size_t bytes);
    std::ptrdiff_t Scan(int start,
                        const std::function<std::ptrdiff_t(std::size_t, std::size_t)>& part) const;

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
    // A block whose pages, with populate false, are only taken as they are written.
    static Block NewBlock(std::size_t size, bool populate = true);
    // Returns their room, count full-sized blocks in one piece.
    static char* NewBlocks(std::vector<Block>& into, std::size_t count, bool populate = true);
    // The spare blocks of a bulk addition, while the next ones have their pages made.
    void NextBulkBlocks();
    // Moves the lines at items[0, count) into fresh blocks, rewritten, and lets the old
    // blocks go one by one as their lines are out, or fills them again; room and
    // bookkeeping come made, pool with a place for every old block.
    using Refs = TSystemVector<std::uint64_t>;
    // Lines that do not grow are rewritten first and sorted after, by their new bytes: a
    // sort by the rewrite would make it again at every digit of every line it reads.
    // A handoff is then given the lines in their new order.
    void RewriteThenSort(const TRewrite& rewrite, Refs* kept, std::size_t growth,
                         bool dropEqualAfter, const THandoff& handoff);
    // The sort of the rewritten lines by the keys kept, made while handoff writes them;
    // false, before handoff is called, when the keys cannot serve.
    bool SortWhileHanding(bool firstOfEquals, TSortKeys& keys, const THandoff& handoff);
    // Hands write the lines in the order of sort, each stretch once settled.
    void WriteSorting(TKeySort& sort, bool firstOfEquals, const TByteSink& write) const;
    // A sort that takes no room beyond what the system may give.
    void SortWithoutRoom(bool firstOfEquals);
    // Rewrites the lines where they stand; those that grow go to the room made for them.
    // With keys, the rewritten lines are fed to them for the sort after.
    void RewriteInPlace(Refs& lines, const TRewrite& rewrite, TSortKeys* keys = nullptr);
    // Sorts the lines as they stand; short of room for the fast sort, with one that needs none.
    void SortStored(bool firstOfEquals, TSortKeys* keys = nullptr);
    void CountGarbage();
    // Marks each line that equals the one before it.
    void MarkEqualToPrevious(const Refs& lines, unsigned char* same) const;
    // Hands write the lines rewritten, in pieces made on the cores, leaving out and marking
    // those that equal the one before them.
    void WriteRewritten(const Refs& lines, const TRewrite& rewrite, unsigned char* same,
                        const TByteSink& write) const;
    void MoveRewritten(std::uint64_t* items, std::size_t count, const TRewrite& rewrite,
                       std::vector<Block>& fresh, std::vector<Block>& pool, std::uint32_t* byBlock,
                       std::vector<std::size_t>& starts, std::vector<std::size_t>& counts);

    bool acceptDuplicates_;
    std::vector<Block> blocks_;
    std::size_t blockSize_ = 0; // capacity of the last block
    std::size_t blockUsed_ = 0; // bytes taken in the last block
    std::size_t bytes_ = 0;     // bytes stored, deleted ones included
    std::vector<Block> spare_;  // blocks made ahead by Reserve and for a bulk addition
    bool bulk_ = false;
    class PagesAhead;
    PagesAhead* pagesAhead_ = nullptr; // during a bulk addition only
    std::vector<Block> ahead_;         // the blocks it makes the pages of
    // The references are read all over in a sort: from the system, in huge pages.
    Refs refs_;
    std::size_t garbage_ = 0;
};

// The sorted string list of the group names and the scratch list: equal texts are ignored.
class TStringList : public TSortedLines {
public:
    TStringList() : TSortedLines(false) {}

    // Replaces the content with the file's lines.
    // Each returns what was read or written (FileStamp.h).
    TFileStamp LoadFromFile(const std::string& path);
    TFileStamp SaveToFile(const std::string& path, TReplace mode = TReplace::Any) const;
};

} // namespace platform
