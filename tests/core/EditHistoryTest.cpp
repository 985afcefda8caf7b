// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EditHistory.h"

#include "core/FileNameOrder.h"
#include "core/QivaGlob.h"
#include "platform/base/TextCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace qiva {

using namespace platform;

namespace {

// The window's list and group list, as plain stores.
struct ListTarget : TEditTarget {
    TSortedLines lines{true};
    TStringList groups;
    bool byGroup = false;
    int moves = 0; // calls that changed the lines

    // The history gets the lines as const, so it can change them only through InsertRows and
    // DeleteRows, where the moves are counted. The group list it gets as a reference it can write
    // to.
    const TSortedLines& Lines() const override { return lines; }
    void InsertRows(const std::vector<int>& rows, const TLineBag& bag) override {
        ASSERT_EQ(rows.size(), bag.Count());
        // Row numbers and bag run side by side: line k of the bag goes to rows[k]. A length
        // mismatch returns from the ASSERT above with the list unchanged.
        lines.InsertRows(rows, [&bag](std::size_t k) { return bag[k]; });
        // Adds one for a call with rows, however many rows it has, and nothing for an empty call.
        moves += !rows.empty();
    }
    void DeleteRows(const std::vector<int>& rows) override {
        lines.DeleteRows(rows);
        moves += !rows.empty();
    }
    TStringList& Groups() override { return groups; }
    bool ByGroup() const override { return byGroup; }

    std::vector<std::string> Shown() const { return lines.ToVector(); }
    // The catalog file's bytes, in file-name order.
    std::string Saved() const {
        std::string out;
        const auto write = [&out](std::string_view piece) { out.append(piece); };
        // A list shown by group is turned back into file-name order for the save, so the bytes of
        // two targets can be compared even when they are shown in different orders.
        if (byGroup)
            WriteInFileNameOrder(lines, write);
        else
            lines.WriteLines(write);
        return out;
    }
};

class EditHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GoogleTest builds a new fixture for each test, so settings changed by one test, such as
        // the order by group, do not reach the next.
        BindSettings(&settings_);
        SetCatType(ctDos);
        SetByGroup(false);
    }
    // Runs before the fixture is destroyed, so the bound pointer does not outlive settings_.
    void TearDown() override { BindSettings(nullptr); }
    TSettings settings_;
};

std::string L(const std::string& fnm, const std::string& grp = "", const std::string& dsc = "") {
    return MakeLine(fnm, grp, dsc);
}

TCatalogEdit Adding(const std::string& name, const std::vector<std::string>& lines) {
    TCatalogEdit edit;
    edit.Name = name;
    for (const std::string& line : lines)
        edit.AddLines.Add(line);
    return edit;
}

// With lines in adding, the delete and the add are one edit and so one undo step, which is how the
// tests express a change. Rows count from the list as it stands before the edit: {0, 2} on A B C D
// leaves B D.
TCatalogEdit Deleting(const std::string& name, std::vector<int> rows,
                      const std::vector<std::string>& adding = {}) {
    TCatalogEdit edit = Adding(name, adding);
    edit.DeleteRows = std::move(rows);
    return edit;
}

// A script of commands on a list of names (no groups, no descriptions):
// "+A" adds A, "-2" deletes row 2, "-0,3" rows 0 and 3, "=1B" changes row 1 to B,
// "g:X,Y" sets the group list, "s" saves, "u" undoes, "r" redoes.
void RunScript(ListTarget& target, TEditHistory& history, const std::string& script) {
    // Commands are split at white space, so a name in a script can't hold a space. A command that
    // matches no branch is skipped silently, so a mistyped one shows up only through the expected
    // results.
    std::istringstream in(script);
    std::string op;
    while (in >> op) {
        if (op[0] == '+') {
            history.Apply(target, Adding("add " + op.substr(1), {L(op.substr(1))}));
        } else if (op[0] == '-') {
            std::vector<int> rows;
            std::istringstream list(op.substr(1));
            for (std::string row; std::getline(list, row, ',');)
                rows.push_back(std::stoi(row));
            history.Apply(target, Deleting("delete", rows));
        } else if (op[0] == '=') {
            // The row is a single digit, so only rows 0 to 9 can be changed: "=1B" gives '1' - '0'
            // = 1 and the name "B" from the third character on.
            history.Apply(target, Deleting("change", {op[1] - '0'}, {L(op.substr(2))}));
        } else if (op[0] == 'g') {
            TCatalogEdit edit;
            edit.Name = "group list";
            // The flag, not the content of Groups, makes this a group step: "g:" yields no names,
            // yet still sets the list, to an empty one.
            edit.SetGroups = true;
            std::istringstream list(op.substr(2));
            for (std::string name; std::getline(list, name, ',');)
                edit.Groups.push_back(name);
            history.Apply(target, edit);
        } else if (op == "s") {
            history.MarkSaved();
        } else if (op == "u") {
            history.Undo(target);
        } else if (op == "r") {
            history.Redo(target);
        }
    }
}

std::vector<std::string> Names(const ListTarget& target) {
    std::vector<std::string> names;
    for (const std::string& line : target.Shown()) {
        std::string name = LineFnm(line);
        // Drops the padding after the name so that the expected names can be written short. For an
        // all-blank name the search gives npos, npos + 1 wraps to 0, and the whole string is
        // erased.
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

} // namespace

TEST_F(EditHistoryTest, SequencesOfStepsUndoAndRedo) {
    struct Case {
        const char* what;
        const char* start; // names in the list at the start, saved
        const char* script;
        std::vector<std::string> names;
        std::vector<std::string> groups;
        // The last three fields are what the history must report after the script: whether the
        // list differs from the saved state, and the names of the next undo and redo, empty when
        // there is none.
        bool modified;
        const char* undo;
        const char* redo;
    };
    // In the cut-off case, "+B s" saves the list with B, "u" leaves that state, and "+C" drops the
    // step that led to it. The last "u" therefore still ends modified, with only "add C" to redo.
    const Case cases[] = {
        {"nothing done is not modified", "A B", "", {"A", "B"}, {}, false, "", ""},
        {"an add is one step", "A", "+C", {"A", "C"}, {}, true, "add C", ""},
        {"undoing the only step comes back to the saved state",
         "A",
         "+C u",
         {"A"},
         {},
         false,
         "",
         "add C"},
        {"redo makes it again", "A", "+C u r", {"A", "C"}, {}, true, "add C", ""},
        {"a delete of several rows is one step",
         "A B C D",
         "-0,2",
         {"B", "D"},
         {},
         true,
         "delete",
         ""},
        {"its undo puts every row back",
         "A B C D",
         "-0,2 u",
         {"A", "B", "C", "D"},
         {},
         false,
         "",
         "delete"},
        {"a change is one step", "A B", "=0C", {"B", "C"}, {}, true, "change", ""},
        {"its undo brings the old line back", "A B", "=0C u", {"A", "B"}, {}, false, "", "change"},
        {"steps undo in reverse", "A", "+B +C u u", {"A"}, {}, false, "", "add B"},
        {"a new step drops what was undone", "A", "+B u +C", {"A", "C"}, {}, true, "add C", ""},
        {"a save marks the state it wrote", "A", "+B s", {"A", "B"}, {}, false, "add B", ""},
        {"undo past a save is modified", "A", "+B s u", {"A"}, {}, true, "", "add B"},
        {"and redo returns to the saved state",
         "A",
         "+B s u r",
         {"A", "B"},
         {},
         false,
         "add B",
         ""},
        {"a saved state that a new step cut off stays unreachable",
         "A",
         "+B s u +C u",
         {"A"},
         {},
         true,
         "",
         "add C"},
        {"the group list is one step", "A", "g:X,Y", {"A"}, {"X", "Y"}, true, "group list", ""},
        {"an unchanged group list is a step still", "A", "g:", {"A"}, {}, true, "group list", ""},
        {"undoing the group list restores it",
         "A",
         "g:X,Y g:Y,Z u",
         {"A"},
         {"X", "Y"},
         true,
         "group list",
         "group list"},
        {"a renamed group in other letter case",
         "A",
         "g:X g:x u",
         {"A"},
         {"X"},
         true,
         "group list",
         "group list"},
        {"undo with nothing left does nothing", "A", "u u", {"A"}, {}, false, "", ""},
        {"redo with nothing undone does nothing", "A", "+B r", {"A", "B"}, {}, true, "add B", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListTarget target;
        std::istringstream start(c.start);
        // The starting names go straight into the list, past the history, so they are no step and
        // can't be undone.
        for (std::string name; start >> name;)
            target.lines.Add(L(name));
        TEditHistory history;
        RunScript(target, history, c.script);
        EXPECT_EQ(Names(target), c.names);
        EXPECT_EQ(target.groups.ToVector(), c.groups);
        EXPECT_EQ(history.Modified(), c.modified);
        EXPECT_EQ(history.UndoName(), c.undo);
        EXPECT_EQ(history.RedoName(), c.redo);
    }
}

TEST_F(EditHistoryTest, UndoPutsEqualLinesBackInTheirOwnRows) {
    // Equal but for letter case, in an order a file gave them: an undo must not re-sort them.
    ListTarget target;
    target.lines.AddBulk({L("B"), L("a", "x"), L("A", "X"), L("a", "X"), L("C")});
    const std::vector<std::string> before = target.Shown();
    TEditHistory history;
    // Row 1 is one of the three equal lines. Adding it back by a sorted search would put it after
    // its equals, so the undo has to use the recorded row.
    history.Apply(target, Deleting("delete", {1, 3}));
    EXPECT_EQ(history.Undo(target), (std::vector<int>{1, 3}));
    EXPECT_EQ(target.Shown(), before);
    // The second round trip checks that redo, too, leaves the step able to restore the same rows.
    history.Redo(target);
    history.Undo(target);
    EXPECT_EQ(target.Shown(), before);
}

TEST_F(EditHistoryTest, AddedLinesGoAfterTheirEqualsAsOneByOneAdds) {
    ListTarget target;
    target.lines.AddBulk({L("A", "X"), L("C")});
    TEditHistory history;
    // The result is A/X, a/x, A/x, B, C, d. The old A/X stays first, and the two new equals follow
    // it in the order they were given.
    const std::vector<int> rows =
        history.Apply(target, Adding("add", {L("d"), L("a", "x"), L("B"), L("A", "x")}));
    TSortedLines oneByOne(true);
    oneByOne.AddBulk({L("A", "X"), L("C")});
    for (const std::string& line : {L("d"), L("a", "x"), L("B"), L("A", "x")})
        oneByOne.Add(line);
    EXPECT_EQ(target.Shown(), oneByOne.ToVector());
    // The rows are places in the finished list, in ascending order, not in the order the lines
    // were passed. Row 4 is missing because C, which was there before, stands in it.
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(EditHistoryTest, AChangeOfNothingIsNoStep) {
    ListTarget target;
    target.lines.Add(L("A"));
    TEditHistory history;
    // No rows, no lines and no group flag: Apply returns no rows and records nothing. The group
    // flag alone would be enough to make a step.
    EXPECT_TRUE(history.Apply(target, Adding("add", {})).empty());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Modified());
}

TEST_F(EditHistoryTest, EndForgetsTheStepsAndKeepsItsNote) {
    ListTarget target;
    TEditHistory history;
    history.Apply(target, Adding("add A", {L("A")}));
    // The steps go, but the true passed here leaves the list counted as modified until the next
    // MarkSaved. A plain End after that save clears the note and stays unmodified.
    history.End("Save as changed every line", true);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.Modified());
    EXPECT_EQ(history.Note(), "Save as changed every line");
    history.MarkSaved();
    EXPECT_FALSE(history.Modified());
    history.End();
    EXPECT_EQ(history.Note(), "");
    EXPECT_FALSE(history.Modified());
}

TEST_F(EditHistoryTest, AStepKeepsWhatChangedNotTheList) {
    ListTarget target;
    // The lines are produced one at a time, so the test needs no vector of 200000 strings. Each
    // one is a temporary that is gone once its add call has returned.
    target.lines.AddBulk([](const std::function<void(std::string_view)>& add) {
        for (int i = 0; i < 200000; ++i)
            add(L("F" + std::to_string(i), "G", "a description of some length"));
    });
    TEditHistory history;
    history.Apply(target, Deleting("delete", {5, 70000, 150000}));
    history.Apply(target, Adding("add", {L("NEW")}));
    // Three deleted lines and one added line have to fit. A copy of the list could not, as even
    // one byte a line would come to 200000.
    EXPECT_LT(history.MemoryUsed(), 2000u);
}

TEST_F(EditHistoryTest, PastTheMemoryLimitTheOldestStepsGo) {
    ListTarget target;
    TEditHistory history;
    history.SetMemoryLimit(2000);
    // Marks the empty list, before the first step, as saved. Only undoing every one of the 50
    // steps would lead back to it.
    history.MarkSaved();
    // The descriptions alone hand over 50 times 100 characters, 5000 against a limit of 2000, so
    // early steps must be dropped along the way.
    for (int i = 0; i < 50; ++i)
        history.Apply(target,
                      Adding("add", {L("F" + std::to_string(i), "", std::string(100, 'x'))}));
    EXPECT_LT(history.StepCount(), 50u);
    EXPECT_GT(history.StepCount(), 0u);
    EXPECT_LE(history.MemoryUsed(), 2000u);
    // Undoes what is still held. The lines added by dropped steps stay in the list, as nothing is
    // left that could remove them.
    while (history.CanUndo())
        history.Undo(target);
    // The saved state went with the oldest steps.
    EXPECT_TRUE(history.Modified());
    // StepCount includes undone steps, since they can still be redone. If 12 steps were kept,
    // their 12 lines are now gone and the 38 from dropped steps remain.
    EXPECT_EQ(target.lines.Count(), 50 - int(history.StepCount()));
}

TEST_F(EditHistoryTest, UndoOfAManyRowStepMovesTheLinesOnceEachWay) {
    ListTarget target;
    target.lines.AddBulk([](const std::function<void(std::string_view)>& add) {
        for (int i = 0; i < 10000; ++i)
            add(L("F" + std::to_string(i)));
    });
    std::vector<int> rows;
    // Rows 0, 3, 6 up to 9999 make 3334 separate rows with no two adjacent, so they can't be
    // handled as one block.
    for (int i = 0; i < 10000; i += 3)
        rows.push_back(i);
    TEditHistory history;
    const std::vector<std::string> before = target.Shown();
    history.Apply(target, Deleting("delete", rows));
    // Forgets the delete made by Apply, so that only the undo is counted. Putting rows back one
    // call at a time would give 3334 instead of 1.
    target.moves = 0;
    EXPECT_EQ(history.Undo(target), rows);
    EXPECT_EQ(target.moves, 1);
    EXPECT_EQ(target.Shown(), before);
}

TEST_F(EditHistoryTest, AFailingInsertPutsTheDeletedLinesBack) {
    struct Failing : ListTarget {
        void InsertRows(const std::vector<int>& rows, const TLineBag& bag) override {
            // The count drops on each call, so only one insert throws. With fail at 0 that is the
            // first, for the new line C; it then stands at -1, and the insert that puts A back
            // goes through.
            if (fail-- == 0)
                throw std::bad_alloc();
            ListTarget::InsertRows(rows, bag);
        }
        // How many inserts succeed before the one that throws.
        int fail = 0;
    } target;
    target.lines.AddBulk({L("A"), L("B")});
    TEditHistory history;
    // The exception must reach the caller, with the list as it was before and no half-made step
    // left to undo.
    EXPECT_THROW(history.Apply(target, Deleting("change", {0}, {L("C")})), std::bad_alloc);
    EXPECT_EQ(Names(target), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(history.CanUndo());
}

// Across a change of order, the steps find their lines by what they hold.
TEST_F(EditHistoryTest, StepsOutliveAChangeOfOrder) {
    // The groups run against the names, so order by group is C, B, A. A step that kept using its
    // old row numbers after the switch would hit the wrong line.
    const std::string a = L("A", "Z"), b = L("B", "Y"), c = L("C", "X");
    ListTarget target;
    target.lines.AddBulk({a, b, c});
    TEditHistory history;
    history.Apply(target, Deleting("delete", {0}));
    // Row 0 is B by now, as the step before took A out.
    history.Apply(target, Deleting("change", {0}, {L("B", "W")}));
    const auto switchTo = [&](bool byGroup) {
        ChangeDisplayOrder(target.lines, target.byGroup, byGroup);
        target.byGroup = byGroup;
        SetByGroup(byGroup);
        // Called last, when the lines, the target's flag and the setting already agree on the new
        // order.
        history.OrderChanged();
    };
    switchTo(true);
    // Takes out B/W and brings back B/Y, although the step was made in the other order. A is still
    // deleted, so the save holds only b and c.
    history.Undo(target);
    EXPECT_EQ(target.Saved(), b + "\r\n" + c + "\r\n");
    history.Undo(target);
    // Lines shown by group are also laid out differently, so the expected ones are converted
    // before comparing.
    EXPECT_EQ(target.Shown(),
              (std::vector<std::string>{FnmToGrpOrder(c), FnmToGrpOrder(b), FnmToGrpOrder(a)}));
    switchTo(false);
    // The two redos run in the order the steps were made: first A goes, then B/Y becomes B/W.
    history.Redo(target);
    history.Redo(target);
    EXPECT_EQ(target.Shown(), (std::vector<std::string>{L("B", "W"), c}));
}

// Any steps, undos and redos leave the catalog as the steps still done, made again one by
// one on the saved file, leave it: the saves' bytes are equal. Every undo and redo also
// comes back to exactly the list that stood there before.
class EditHistoryReplayTest : public EditHistoryTest, public ::testing::WithParamInterface<int> {};

TEST_P(EditHistoryReplayTest, EqualsReplayingTheRemainingSteps) {
    std::mt19937 random{unsigned(GetParam())};
    // Few values, several of them differing only in letter case, so that equal lines turn up
    // often. Those are where the order of rows is easiest to lose.
    const std::vector<std::string> names = {"A", "a", "B", "b", "READ", "read", "Z", "z1"};
    const std::vector<std::string> groups = {"", "X", "x", "Y"};
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    // The order in which the three picks are evaluated is left to the compiler, so a seed repeats
    // its run within one build but may give other lines in another.
    const auto randomLine = [&] { return L(pick(names), pick(groups), pick(names)); };

    ListTarget target;
    std::vector<std::string> file;
    for (int i = 0; i < 30; ++i)
        file.push_back(randomLine());
    target.lines.AddBulk(file);
    // Read back from the list rather than taken from file, because the replay needs the lines in
    // list order.
    const std::vector<std::string> start = target.Shown();

    // What each step does, by content, for the replay: lines taken out, lines put in.
    struct Replayed {
        std::vector<std::string> out, in;
        bool setGroups = false;
        std::vector<std::string> groups;
    };
    // A model of the history: done holds the steps an undo can take back, the latest at the end,
    // and undone those a redo can make again.
    std::vector<Replayed> done, undone;
    // states[k] is the list after k steps, with the start at 0. An undo leaves later entries in
    // place, so that a redo can be checked against them.
    std::vector<std::vector<std::string>> states = {start}; // after each step still done
    TEditHistory history;
    // The number of steps done at the last save. It identifies the saved state only while
    // savedReachable holds.
    std::size_t savedAt = 0;
    bool savedReachable = true;

    for (int op = 0; op < 120; ++op) {
        // 0 deletes, 1 deletes and adds, 2 to 4 add, 5 sets the groups, 6 and 7 undo, 8 redoes and
        // 9 saves. An undo or redo with nothing to act on does nothing.
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        const int count = target.lines.Count();
        if (kind <= 5) {
            TCatalogEdit edit;
            edit.Name = "step";
            Replayed replayed;
            if (kind <= 1 && count > 0) { // delete some rows, perhaps putting others in
                for (int row = 0; row < count; ++row)
                    if (std::uniform_int_distribution<int>(0, 4)(random) == 0) {
                        edit.DeleteRows.push_back(row);
                        // Must be read before Apply, while the row numbers still fit the list.
                        replayed.out.push_back(target.lines.Get(row));
                    }
            }
            if (kind >= 1 && kind <= 4) {
                const int adds = std::uniform_int_distribution<int>(0, 3)(random);
                for (int i = 0; i < adds; ++i) {
                    const std::string line = randomLine();
                    edit.AddLines.Add(line);
                    replayed.in.push_back(line);
                }
            }
            if (kind == 5) {
                edit.SetGroups = true;
                for (int i = 0; i < 3; ++i)
                    edit.Groups.push_back(pick(groups));
                replayed.setGroups = true;
                replayed.groups = edit.Groups;
            }
            // Apply makes no step of an empty edit, so the model must not count one either. It
            // happens when no row was drawn or the number of adds came out as 0.
            if (edit.DeleteRows.empty() && edit.AddLines.Empty() && !edit.SetGroups)
                continue;
            history.Apply(target, edit);
            // Has to be checked before the new step is counted. Saved at 3 and undone to 2, a new
            // step brings the count back to 3, but the saved state is gone with the step it
            // dropped.
            if (savedAt > done.size())
                savedReachable = false;
            done.push_back(replayed);
            undone.clear();
            // Cuts off the states of dropped steps. With two steps done and one undone, the new
            // step makes done 2 long, states keeps entries 0 and 1, and the new list becomes entry
            // 2.
            states.resize(done.size());
            states.push_back(target.Shown());
        } else if (kind <= 7 && history.CanUndo()) {
            history.Undo(target);
            undone.push_back(done.back());
            done.pop_back();
            // After the pop, done.size() is the index of the state before the undone step.
            ASSERT_EQ(target.Shown(), states[done.size()]) << "undo at op " << op;
        } else if (kind == 8 && history.CanRedo()) {
            history.Redo(target);
            done.push_back(undone.back());
            undone.pop_back();
            ASSERT_EQ(target.Shown(), states[done.size()]) << "redo at op " << op;
        } else if (kind == 9) {
            history.MarkSaved();
            savedAt = done.size();
            savedReachable = true;
        }
        ASSERT_EQ(history.Modified(), !savedReachable || savedAt != done.size()) << op;
    }

    // Made again one by one, as the commands would: each deleted line by its bytes, each
    // added line after its equals.
    std::vector<std::string> replay = start;
    TStringList replayGroups;
    for (const Replayed& step : done) {
        for (const std::string& line : step.out)
            replay.erase(std::find(replay.begin(), replay.end(), line));
        // The search needs replay sorted by TextLess. The start comes in list order, and inserting
        // at the upper bound keeps it sorted.
        for (const std::string& line : step.in)
            replay.insert(std::upper_bound(replay.begin(), replay.end(), line, TextLess{}), line);
        if (step.setGroups) {
            // A group step replaces the whole list, so only the last one still done decides the
            // result.
            replayGroups.Clear();
            replayGroups.AddBulk(step.groups);
        }
    }
    ListTarget replayed;
    replayed.lines.AddBulk(replay);
    EXPECT_EQ(target.Saved(), replayed.Saved());
    EXPECT_EQ(target.groups.ToVector(), replayGroups.ToVector());
}

// The end of the range is excluded, giving seeds 1 to 40. They apply to both TEST_P tests of this
// fixture, including the one defined below.
INSTANTIATE_TEST_SUITE_P(Seeds, EditHistoryReplayTest, ::testing::Range(1, 41),
                         [](const auto& test) { return "Seed" + std::to_string(test.param); });

// With order changes between the steps (on entries no two of which are equal but for letter
// case, which a change of order would give once), the file still equals the replay.
TEST_P(EditHistoryReplayTest, OrderChangesKeepTheHistory) {
    std::mt19937 random{unsigned(GetParam())};
    ListTarget target;
    std::vector<std::string> start;
    for (int i = 0; i < 40; ++i)
        start.push_back(L("F" + std::to_string(i), "G" + std::to_string(i % 4)));
    target.lines.AddBulk(start);
    TEditHistory history;
    // Numbers the added names N100, N101 and so on, so that no added line equals another or one of
    // the F names at the start.
    int fresh = 100;
    for (int op = 0; op < 80; ++op) {
        // 0 switches the order, 1 and 2 change a row, 3 and 4 undo, 5 redoes. With nothing to
        // undo, 3 and 4 fall through to a redo if there is one.
        const int kind = std::uniform_int_distribution<int>(0, 5)(random);
        if (kind == 0) {
            const bool to = !target.byGroup;
            ChangeDisplayOrder(target.lines, target.byGroup, to);
            target.byGroup = to;
            SetByGroup(to);
            history.OrderChanged();
        } else if (kind <= 2 && target.lines.Count() > 0) {
            TCatalogEdit edit;
            edit.Name = "step";
            const int row = std::uniform_int_distribution<int>(0, target.lines.Count() - 1)(random);
            edit.DeleteRows.push_back(row);
            std::string line = L("N" + std::to_string(fresh++), "G" + std::to_string(op % 3));
            // The line is built in file-name layout and must match the layout the list has at the
            // moment.
            edit.AddLines.Add(target.byGroup ? FnmToGrpOrder(line) : line);
            history.Apply(target, edit);
        } else if (kind <= 4 && history.CanUndo()) {
            history.Undo(target);
        } else if (history.CanRedo()) {
            history.Redo(target);
        }
        const std::string file = target.Saved();
        // Every line is there once: no step lost or doubled one across the changes of order.
        std::vector<std::string> lines;
        std::istringstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Each step takes out one line and puts in one, so the count stays at 40 through edits,
        // undos, redos and switches alike.
        ASSERT_EQ(lines.size(), start.size()) << op;
        ASSERT_TRUE(std::is_sorted(lines.begin(), lines.end(), TextLess{})) << op;
    }
    // The list may be in either order here and the steps may have been made in both. Undoing them
    // all must still give the bytes of the starting file.
    while (history.CanUndo())
        history.Undo(target);
    ListTarget original;
    original.lines.AddBulk(start);
    EXPECT_EQ(target.Saved(), original.Saved());
}

} // namespace qiva
