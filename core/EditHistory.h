// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of every change to a catalog and its group list. A step keeps what it took
// out and what it put in, with the rows they had, never a copy of the list: undoing it puts
// the list back exactly, row for row, in as many moves as the step made. The history also
// knows the step at which the catalog was last read or written, so the catalog counts as
// changed exactly when it stands elsewhere.
#pragma once

#include "platform/base/StringList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qiva {

// Lines in one buffer: a million deleted lines cost their bytes and an offset each.
class TLineBag {
public:
    void Add(std::string_view line);
    std::size_t Count() const { return ends_.size(); }
    bool Empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const;
    std::size_t Bytes() const { return bytes_.size() + ends_.size() * sizeof(std::size_t); }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

// What the steps change: the window's list of lines and its group list.
class TEditTarget {
public:
    virtual ~TEditTarget() = default;
    virtual const platform::TSortedLines& Lines() const = 0;
    // lines[k] goes to rows[k] of the list that results; rows ascending.
    virtual void InsertRows(const std::vector<int>& rows, const TLineBag& lines) = 0;
    // Rows of the list as it stands, ascending.
    virtual void DeleteRows(const std::vector<int>& rows) = 0;
    virtual platform::TStringList& Groups() = 0;
    // The lines stand in group order.
    virtual bool ByGroup() const = 0;
};

// A change as a command asks for it.
struct TCatalogEdit {
    std::string Name;                // what Undo names: "delete README"
    std::vector<int> DeleteRows;     // rows of the list as it stands, ascending
    TLineBag AddLines;               // in the layout of the order shown; each goes after its equals
    bool SetGroups = false;          // a group list closed with OK is a step even when unchanged
    std::vector<std::string> Groups; // the group list it leaves
};

class TEditHistory {
public:
    // Makes the change and keeps it as one step, dropping whatever was undone before. The
    // rows that hold the added lines afterwards, ascending. A change of nothing is no step.
    // When putting the lines in fails, the deleted ones are put back and the error passes on.
    std::vector<int> Apply(TEditTarget& target, const TCatalogEdit& edit);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // The names of the steps Undo and Redo would take; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;
    // Each gives the rows that hold the lines it put back, ascending.
    std::vector<int> Undo(TEditTarget& target);
    std::vector<int> Redo(TEditTarget& target);

    // The catalog was written as it stands now.
    void MarkSaved();
    // It stands elsewhere than it was last read or written.
    bool Modified() const { return saved_ != std::ptrdiff_t(done_); }

    // Forgets every step: a catalog read or made new, or one changed on every line. The
    // note says why, where the history had steps to lose; modified: the catalog as it
    // stands is not the one on disk.
    void End(const std::string& note = {}, bool modified = false);
    const std::string& Note() const { return note_; }

    // The order shown changed: the lines were rebuilt, so the rows kept are no longer
    // theirs, and the steps find their lines again by what they hold.
    void OrderChanged() { ++generation_; }

    // Past this many bytes, the oldest steps go; the newest stays whatever it holds.
    void SetMemoryLimit(std::size_t bytes);
    std::size_t MemoryUsed() const { return memory_; }
    std::size_t StepCount() const { return steps_.size(); }

private:
    struct TStep {
        std::string Name;
        bool ByGroup = false; // the layout of the lines kept
        std::uint64_t Generation = 0;
        TLineBag Removed;
        std::vector<int> RemovedRows; // in the list before the step
        TLineBag Added;
        std::vector<int> AddedRows; // in the list after it
        std::vector<std::string> GroupsRemoved, GroupsAdded;
        std::size_t Bytes() const;
    };
    // Takes out's lines out and puts in's in; where the rows kept are stale, finds and places
    // the lines anew and keeps the rows found.
    void Exchange(TEditTarget& target, TStep& step, TLineBag& out, std::vector<int>& outRows,
                  TLineBag& in, std::vector<int>& inRows);
    static void ExchangeGroups(TEditTarget& target, const std::vector<std::string>& out,
                               const std::vector<std::string>& in);
    void Trim();

    std::vector<TStep> steps_;
    std::size_t done_ = 0;
    std::ptrdiff_t saved_ = 0; // -1: no step reaches what is on disk
    std::uint64_t generation_ = 0;
    std::string note_;
    std::size_t memory_ = 0;
    std::size_t limit_ = std::size_t(1) << 30;
};

// "10,000,000": counts as the status bar and the questions show them.
std::string CountText(std::size_t n);

} // namespace qiva
