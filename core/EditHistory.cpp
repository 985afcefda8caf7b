// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EditHistory.h"

#include "core/QivaGlob.h"
#include "platform/base/TextCompare.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace qiva {

using platform::CompareText;
using platform::TSortedLines;

// Keeps edits to a sorted list as steps that can be undone and redone, each holding the lines it
// took out and put in together with their rows. Steps before done_ are in effect, those from done_
// on are undone, and a new edit discards the latter. Undo and redo run the same exchange with the
// two sides swapped; the stored rows serve as long as the step's generation and layout match the
// present ones, else the lines are searched for and placed again. A running byte count, which must
// follow each change to a step, lets the oldest steps be dropped at a limit.
void TLineBag::Add(std::string_view line) {
    bytes_.append(line);
    ends_.push_back(bytes_.size());
}

std::string_view TLineBag::operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

namespace {

// The bag's lines in the order of the given indices.
TLineBag Reordered(const TLineBag& bag, const std::vector<std::size_t>& order) {
    TLineBag out;
    for (const std::size_t i : order)
        out.Add(bag[i]);
    return out;
}

// Sorts the bag by the list's order (stably, so equal lines keep theirs) and gives the rows
// that adding its lines one by one, each after its equals, leaves them in.
std::vector<int> Place(const TSortedLines& lines, TLineBag& bag) {
    // Indices are sorted instead of the lines, and the bag is rebuilt only if their order changed.
    std::vector<std::size_t> order(bag.Count());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&bag](std::size_t a, std::size_t b) {
        return CompareText(bag[a], bag[b]) < 0;
    });
    if (!std::is_sorted(order.begin(), order.end()))
        bag = Reordered(bag, order);
    std::vector<int> rows(bag.Count());
    // PlaceFor counts in the list before any insertion, and the i lines placed earlier push each
    // one down by i. Adding B and E to A, D gives places 1 and 2, thus rows 1 and 3 of A, B, D, E.
    for (std::size_t i = 0; i < bag.Count(); ++i)
        rows[i] = lines.PlaceFor(bag[i]) + int(i);
    return rows;
}

// The rows that hold the bag's lines, byte for byte, each row taken once; the bag keeps the
// lines found, in the order of their rows. A line the list lacks is left out: only a change
// of order that gave lines equal but for letter case once can have taken it.
std::vector<int> Locate(const TSortedLines& lines, TLineBag& bag) {
    std::vector<std::pair<int, std::size_t>> found;
    std::vector<int> taken;
    for (std::size_t i = 0; i < bag.Count(); ++i) {
        int row;
        if (!lines.Find(bag[i], row))
            continue;
        // Walks over the lines equal but for letter case until one matches byte for byte. A row
        // already taken is passed over, so two identical lines in the bag get two different rows.
        for (; row < lines.Count() && CompareText(lines[row], bag[i]) == 0; ++row)
            if (lines[row] == bag[i] && !std::binary_search(taken.begin(), taken.end(), row)) {
                // Inserted in order, because the binary search above needs taken sorted.
                taken.insert(std::upper_bound(taken.begin(), taken.end(), row), row);
                found.emplace_back(row, i);
                break;
            }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::size_t> order;
    std::vector<int> rows;
    for (const auto& [row, i] : found) {
        rows.push_back(row);
        order.push_back(i);
    }
    // Puts the bag in the order of the rows, so that rows[k] is the row of line k.
    bag = Reordered(bag, order);
    return rows;
}

// Keeps the order of the bag, which need not be sorted in the new layout; Locate or Place sets
// that right afterwards.
TLineBag Converted(const TLineBag& bag, bool toGroup) {
    TLineBag out;
    for (std::size_t i = 0; i < bag.Count(); ++i)
        out.Add(toGroup ? FnmToGrpOrder(bag[i]) : GrpToFnmOrder(bag[i]));
    return out;
}

} // namespace

// Counts sizes, not capacities. What is added to memory_ for a step has to equal what is later
// subtracted, so a step must not change between the two without a correction, as in Exchange.
std::size_t TEditHistory::TStep::Bytes() const {
    std::size_t bytes = sizeof(TStep) + Name.size() + Removed.Bytes() + Added.Bytes() +
                        (RemovedRows.size() + AddedRows.size()) * sizeof(int);
    for (const auto* names : {&GroupsRemoved, &GroupsAdded})
        for (const std::string& name : *names)
            bytes += sizeof(std::string) + name.size();
    return bytes;
}

std::vector<int> TEditHistory::Apply(TEditTarget& target, const TCatalogEdit& edit) {
    TStep step;
    step.Name = edit.Name;
    step.ByGroup = target.ByGroup();
    step.Generation = generation_;
    const TSortedLines& lines = target.Lines();
    step.RemovedRows = edit.DeleteRows;
    // The lines are copied before DeleteRows, as undoing needs their text.
    for (const int row : step.RemovedRows)
        step.Removed.Add(lines[row]);
    step.Added = edit.AddLines;
    if (edit.SetGroups) {
        const platform::TStringList& groups = target.Groups();
        std::vector<std::string> now = groups.ToVector();
        platform::TStringList wanted;
        wanted.AddBulk(edit.Groups);
        std::vector<std::string> then = wanted.ToVector();
        // Both sorted and free of equals, so which names differ follows from their bytes.
        std::sort(now.begin(), now.end());
        std::sort(then.begin(), then.end());
        // With A, B now and B, C wanted, A is removed and C added. A name that only changes letter
        // case appears on both sides, in its old and its new spelling.
        std::set_difference(now.begin(), now.end(), then.begin(), then.end(),
                            std::back_inserter(step.GroupsRemoved));
        std::set_difference(then.begin(), then.end(), now.begin(), now.end(),
                            std::back_inserter(step.GroupsAdded));
    } else if (step.Removed.Empty() && step.Added.Empty()) {
        // Returns before history is touched, so an empty edit leaves the undone steps ready to
        // redo.
        return {};
    }
    target.DeleteRows(step.RemovedRows);
    try {
        // Rows are worked out after the deletion because they count in the list without the
        // removed lines.
        step.AddedRows = Place(target.Lines(), step.Added);
        target.InsertRows(step.AddedRows, step.Added);
    } catch (...) {
        // Puts the removed lines back in their old rows; the history has not been changed yet at
        // this point.
        target.InsertRows(step.RemovedRows, step.Removed);
        throw;
    }
    ExchangeGroups(target, step.GroupsRemoved, step.GroupsAdded);

    // The undone steps leave the byte count while they still exist to be measured.
    for (std::size_t i = done_; i < steps_.size(); ++i)
        memory_ -= steps_[i].Bytes();
    steps_.resize(done_);
    // A saved state among the discarded steps cannot be reached any more: saved at 3, undone to 1,
    // then edited, gives -1.
    if (saved_ > std::ptrdiff_t(done_))
        saved_ = -1;
    memory_ += step.Bytes();
    steps_.push_back(std::move(step));
    ++done_;
    Trim();
    // The local step has been moved from, so the rows come from the list. Trim leaves at least one
    // step, so back() exists.
    return steps_.back().AddedRows;
}

// The bags and rows passed in belong to step itself, so converting the step's bags also changes
// out and in. If the insertion fails, the lines taken out return and the exception goes on.
void TEditHistory::Exchange(TEditTarget& target, TStep& step, TLineBag& out,
                            std::vector<int>& outRows, TLineBag& in, std::vector<int>& inRows) {
    const bool stale = step.Generation != generation_ || step.ByGroup != target.ByGroup();
    if (stale) {
        // Taken off before the bags change size, and added again on success and on failure alike.
        memory_ -= step.Bytes();
        if (step.ByGroup != target.ByGroup()) {
            step.Removed = Converted(step.Removed, target.ByGroup());
            step.Added = Converted(step.Added, target.ByGroup());
            step.ByGroup = target.ByGroup();
        }
        outRows = Locate(target.Lines(), out);
    }
    target.DeleteRows(outRows);
    try {
        // Waits for the deletion, as in Apply, for the rows depend on what is left in the list.
        if (stale)
            inRows = Place(target.Lines(), in);
        target.InsertRows(inRows, in);
    } catch (...) {
        target.InsertRows(outRows, out);
        if (stale)
            memory_ += step.Bytes();
        throw;
    }
    if (stale) {
        // Set only on success; after a failure the step still counts as stale if its generation
        // differed, and the next try searches again.
        step.Generation = generation_;
        memory_ += step.Bytes();
    }
}

void TEditHistory::ExchangeGroups(TEditTarget& target, const std::vector<std::string>& out,
                                  const std::vector<std::string>& in) {
    platform::TStringList& groups = target.Groups();
    for (const std::string& name : out) {
        const int at = groups.IndexOf(name);
        // The comparison of bytes keeps a group that IndexOf finds under another spelling. Removal
        // comes before adding, so an old spelling is gone when the new one arrives.
        if (at >= 0 && groups[at] == name)
            groups.Delete(at);
    }
    for (const std::string& name : in)
        groups.Add(name);
}

std::string TEditHistory::UndoName() const {
    return CanUndo() ? steps_[done_ - 1].Name : std::string();
}

std::string TEditHistory::RedoName() const {
    return CanRedo() ? steps_[done_].Name : std::string();
}

std::vector<int> TEditHistory::Undo(TEditTarget& target) {
    if (!CanUndo())
        return {};
    TStep& step = steps_[done_ - 1];
    Exchange(target, step, step.Added, step.AddedRows, step.Removed, step.RemovedRows);
    ExchangeGroups(target, step.GroupsAdded, step.GroupsRemoved);
    // Moves only after both exchanges, so an exception leaves the step counted as done.
    --done_;
    return step.RemovedRows;
}

std::vector<int> TEditHistory::Redo(TEditTarget& target) {
    if (!CanRedo())
        return {};
    // The first undone step, which sits right at done_.
    TStep& step = steps_[done_];
    Exchange(target, step, step.Removed, step.RemovedRows, step.Added, step.AddedRows);
    ExchangeGroups(target, step.GroupsRemoved, step.GroupsAdded);
    ++done_;
    return step.AddedRows;
}

void TEditHistory::MarkSaved() {
    saved_ = std::ptrdiff_t(done_);
}

void TEditHistory::End(const std::string& note, bool modified) {
    steps_.clear();
    steps_.shrink_to_fit();
    done_ = 0;
    // With unsaved changes no position counts as saved; otherwise the emptied history, position 0,
    // does.
    saved_ = modified ? -1 : 0;
    note_ = note;
    memory_ = 0;
}

void TEditHistory::SetMemoryLimit(std::size_t bytes) {
    limit_ = bytes;
    Trim();
}

void TEditHistory::Trim() {
    std::size_t drop = 0;
    std::size_t memory = memory_;
    // Drops from the oldest end, only steps in effect, and leaves at least one. With a limit of
    // 100 and steps of 60, 50 and 40 bytes, all done, the first goes and 90 remain.
    while (memory > limit_ && drop + 1 < steps_.size() && drop < done_) {
        memory -= steps_[drop].Bytes();
        ++drop;
    }
    if (drop == 0)
        return;
    steps_.erase(steps_.begin(), steps_.begin() + std::ptrdiff_t(drop));
    memory_ = memory;
    done_ -= drop;
    // Positions shift by the number dropped. With one step dropped, a saved position 1 becomes 0,
    // the state before the oldest step left, while 0 can no longer be reached and becomes -1.
    saved_ = saved_ >= std::ptrdiff_t(drop) ? saved_ - std::ptrdiff_t(drop) : -1;
}

std::string CountText(std::size_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: 1234567 gets one before the 2 and
        // one before the 5. The test of i keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace qiva
