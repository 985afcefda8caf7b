// SPDX-License-Identifier: GPL-3.0-or-later
// The files offered in one go: marks, flags, and the count of what Add would take.
#include "core/FilePicks.h"
#include "core/QivaGlob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qiva;

namespace {

// Builds picks from file names, marks them against the names in a small catalog, and then renames
// them or plans which lines to add. The kind must be set before any catalog line is made, because
// MakeLine places the fields by the current layout. Display order is program-wide state, so the
// fixture puts it back around each test; the kind is not put back, and each test sets its own.
class FilePicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        BindSettings(nullptr);
        SetByGroup(false);
    }
    void TearDown() override { SetByGroup(false); }

    // Only the source and the checked name are filled in here; the marks are left to MarkPicks, or
    // to a test that sets Checked by hand.
    std::vector<TFilePick> Picks(std::uint8_t kind, std::initializer_list<const char*> names) {
        std::vector<TFilePick> picks;
        for (const char* n : names) {
            TFilePick p;
            p.Source = n;
            p.Name = CatalogNameOfUtf8(n, kind);
            picks.push_back(p);
        }
        return picks;
    }
    // Writes each pick as x or - for checked, then C for in the catalog, S for the same as an
    // earlier pick and F for a name that does not fit, closed by a blank. A whole list can then be
    // compared as one string.
    static std::string Marks(const std::vector<TFilePick>& picks) {
        std::string out;
        for (const TFilePick& p : picks)
            out += std::string(p.Checked ? "x" : "-") + (p.InCatalog ? "C" : "") +
                   (p.SameAsAbove ? "S" : "") + (p.Fits() ? "" : "F") + " ";
        return out;
    }
};

TEST_F(FilePicksTest, MarksNamesInTheCatalogAndRepeatsAndLeavesThemUnchecked) {
    SetCatType(ctDos);
    platform::TSortedLines catalog(true);
    catalog.Add(MakeLine("NOTES", "DOCS", "Meeting notes"));
    std::vector<TFilePick> picks =
        Picks(ctDos, {"notes.txt", "readme.txt", "README.DOC", "setupprogram.exe", "a.b"});
    MarkPicks(picks, TCatalogNames(catalog));
    // NOTES is in the catalog, README.DOC repeats the README of readme.txt once the extensions are
    // dropped, and SETUPPROGRAM has 12 characters where 8 fit.
    EXPECT_EQ(Marks(picks), "-C x -S -F x ");
}

TEST_F(FilePicksTest, LongNamesDifferingOnlyInCaseAreOneNameToTheCatalog) {
    SetCatType(ctLong);
    platform::TSortedLines catalog(true);
    catalog.Add(MakeLine("Readme.txt", "", "desc"));
    std::vector<TFilePick> picks = Picks(ctLong, {"README.TXT", "b.txt", "B.TXT"});
    MarkPicks(picks, TCatalogNames(catalog));
    EXPECT_EQ(Marks(picks), "-C x -S ");
}

TEST_F(FilePicksTest, ANameEditedToFitIsCheckedAndMarkedAsItNowStands) {
    SetCatType(ctDos);
    platform::TSortedLines catalog(true);
    catalog.Add(MakeLine("SETUP", "", ""));
    const TCatalogNames names(catalog);
    std::vector<TFilePick> picks = Picks(ctDos, {"setupprogram.exe", "installer.exe"});
    MarkPicks(picks, names);
    ASSERT_EQ(Marks(picks), "-F -F ");
    RenamePick(picks, 0, " setup ", ctDos, names);
    EXPECT_EQ(picks[0].Name, (TCheckedText{"SETUP", 0}));
    // The second pick now equals both the catalog's SETUP and the first pick, so it gets both
    // marks. It is checked all the same: an edited name that fits is taken as wanted, where
    // MarkPicks would leave it unchecked.
    RenamePick(picks, 1, "Setup", ctDos, names);
    EXPECT_EQ(Marks(picks), "xC xCS ");
    RenamePick(picks, 1, "", ctDos, names);
    EXPECT_EQ(Marks(picks), "xC -F ");
    // The empty name does not fit, but only checked picks are looked at, so there is nothing to
    // report until the next line checks it.
    EXPECT_EQ(FirstUnfitPick(picks), -1);
    picks[1].Checked = true;
    EXPECT_EQ(FirstUnfitPick(picks), 1);
}

TEST_F(FilePicksTest, AddTakesTheCheckedWithTheGroupAndCountsWhatAddWouldRefuse) {
    SetCatType(ctLong);
    platform::TSortedLines catalog(true);
    catalog.Add(MakeLine("a.txt", "DOCS", ""));
    catalog.Add(MakeLine("b.txt", "", ""));
    std::vector<TFilePick> picks = Picks(ctLong, {"a.txt", "b.txt", "B.TXT", "c.txt", "d"});
    for (TFilePick& p : picks)
        p.Checked = true;
    picks[4].Checked = false;
    const auto exists = [&catalog](const std::string& line) { return catalog.IndexOf(line) >= 0; };
    const TAddPlan docs = PlanAdd(picks, "docs", exists);
    // a.txt in DOCS exists (case ignored); b.txt and B.TXT are new in that group, but equal.
    EXPECT_EQ(docs.Lines, (std::vector<std::string>{MakeLine("b.txt", "docs", ""),
                                                    MakeLine("c.txt", "docs", "")}));
    EXPECT_EQ(docs.Added, 2);
    // The two skipped are a.txt, already in DOCS, and B.TXT, equal to the b.txt before it. The
    // unchecked d counts neither as added nor as skipped.
    EXPECT_EQ(docs.Skipped, 2);

    // In group order the lines are built in group order, as the list holds them.
    SetByGroup(true);
    // The old lines have their columns in name order and must be rebuilt for group order. The
    // lambda holds the catalog by reference, so it sees the new lines.
    catalog.Clear();
    catalog.Add(MakeLine("a.txt", "DOCS", ""));
    catalog.Add(MakeLine("b.txt", "", ""));
    const TAddPlan none = PlanAdd(picks, "", exists);
    EXPECT_EQ(none.Lines,
              (std::vector<std::string>{MakeLine("a.txt", "", ""), MakeLine("c.txt", "", "")}));
    // The empty group still takes its 8 columns and the separator, 9 blanks in all, before the
    // name.
    EXPECT_EQ(none.Lines[0].substr(0, 14), std::string(9, ' ') + "a.txt");
    EXPECT_EQ(none.Skipped, 2);
}

TEST_F(FilePicksTest, TheCatalogsNamesAreFoundInEitherOrder) {
    SetCatType(ctLong);
    SetByGroup(true);
    platform::TSortedLines catalog(true);
    for (const char* n : {"zeta", "Alpha", "mid"})
        catalog.Add(MakeLine(n, n[0] == 'm' ? "AAA" : "ZZZ", ""));
    const TCatalogNames names(catalog);
    EXPECT_TRUE(names.Has("ALPHA"));
    EXPECT_TRUE(names.Has("zeta"));
    EXPECT_TRUE(names.Has("Mid"));
    EXPECT_FALSE(names.Has("mi"));
    // AAA is the group of mid, so finding it would mean that the names were read from the wrong
    // columns.
    EXPECT_FALSE(names.Has("AAA"));
}

} // namespace
