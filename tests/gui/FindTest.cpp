// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaSGrp.h"
#include "dialogs/QivaSfnm.h"
#include "dialogs/QivaStxt.h"

#include <QLineEdit>

namespace qiva::testing {

using namespace platform;

namespace {

// Drives the main window's search commands by clicking their menu items, then checks the selected
// row, the remembered search and the message boxes. A script plays the user: the Find helpers
// queue the dialog step first, then the answer to a not-found box, and click last, since the click
// runs both to their end. The kind, keys and case flags of the last search stay in the main
// window, which is how one search prepares the next Find again. Tests that loop over cases share
// one window and one script, so they put back what the case before left behind.
class FindTest : public AppTest {
protected:
    // A catalog of the given kind holding the given lines, in file-name order.
    void Catalog(std::uint8_t kind, const std::vector<std::string>& lines) {
        // A kind other than ctDos gives a long name catalog. Some tests call this several times
        // and rely on the new catalog holding no rows of the one before.
        kind == ctDos ? Main().MnuFileNewDos.Click() : Main().MnuFileNewLng.Click();
        for (const std::string& line : lines)
            Main().ListBox.Add(line);
    }

    // MakeLine takes no kind, so the catalog type is set before the line is built. Setting it here
    // lets a test write DOS rows straight into the argument list of Catalog, even after it has
    // worked with long names.
    std::string Dos(const std::string& fnm, const std::string& grp, const std::string& dsc) {
        SetCatType(ctDos);
        return MakeLine(fnm, grp, dsc);
    }

    // Each runs its command with the key typed and OK; notFound answers the message box
    // that should follow.
    void FindName(const std::string& key, bool ignoreCase = true, bool notFound = false) {
        // The step runs later, when the command shows its dialog, so it holds its own copies of
        // the key and the flag. The cast to a reference throws if another form comes up, so a
        // wrong dialog can't pass unnoticed.
        script.Modal([key, ignoreCase](TForm& form) {
            auto& dlg = dynamic_cast<TDlgFindFnm&>(form);
            dlg.TxtFnm.SetText(key);
            dlg.ChkIgnore.SetChecked(ignoreCase);
            return int(mrOk);
        });
        // The answer has to be in the script before the click, because the message box comes up
        // inside the click, after the dialog has closed.
        if (notFound)
            script.Box(mrOk);
        Main().MnuSearchFindFnm.Click();
    }

    // The group dialog gets no case flag: group keys are matched with case ignored, as the group
    // tests below show.
    void FindGroup(const std::string& key, bool notFound = false) {
        script.Modal([key](TForm& form) {
            dynamic_cast<TDlgFindGrp&>(form).TxtGrp.SetText(key);
            return int(mrOk);
        });
        if (notFound)
            script.Box(mrOk);
        Main().MnuSearchFindGrp.Click();
    }

    void FindText(const std::string& key, bool ignoreCase, bool notFound = false) {
        script.Modal([key, ignoreCase](TForm& form) {
            auto& dlg = dynamic_cast<TDlgFindTxt&>(form);
            dlg.TxtText.SetText(key);
            dlg.ChkIgnore.SetChecked(ignoreCase);
            return int(mrOk);
        });
        if (notFound)
            script.Box(mrOk);
        Main().MnuSearchFindTxt.Click();
    }

    std::string Selected() {
        const int i = Main().ListBox.ItemIndex();
        return i < 0 ? std::string("<none>") : LineFnm(Main().ListBox.Items(i));
    }

    struct Row {
        std::string fnm, grp, dsc;
    };

    // A fresh catalog of the kind, shown in the order asked for.
    void Show(std::uint8_t kind, bool byGroup, const std::vector<Row>& rows) {
        // The menu command flips the order, so a group order left by an earlier case is switched
        // off before the new catalog is made. Two cases in group order thus click twice between
        // them: once here to leave it, once at the end to enter it again.
        if (Main().Settings.ByGroup)
            Main().MnuOptionsGrpOrder.Click();
        std::vector<std::string> lines;
        // The type must be set before the rows are made into lines; at this point it may still be
        // that of the case before.
        SetCatType(kind);
        for (const Row& r : rows)
            lines.push_back(MakeLine(r.fnm, r.grp, r.dsc));
        Catalog(kind, lines);
        if (byGroup)
            Main().MnuOptionsGrpOrder.Click();
    }

    // Selects the row of that name; "<none>" clears the selection.
    void SelectName(const std::string& name) {
        Main().ListBox.SetItemIndex(-1);
        for (int i = 0; i < Main().ListBox.Count(); ++i)
            if (LineFnm(Main().ListBox.Items(i)) == name)
                Main().ListBox.SetItemIndex(i);
        ASSERT_EQ(Selected(), name);
    }
};

// No step is queued, so the commands have to stop before they show anything. This holds for Find
// again as well as for the three dialogs.
TEST_F(FindTest, EmptyCatalogShowsNoDialogAndNoMessage) {
    for (TMenuItem* item : {&Main().MnuSearchFindFnm, &Main().MnuSearchFindGrp,
                            &Main().MnuSearchFindTxt, &Main().MnuSearchFindAgain})
        item->Click();
    EXPECT_TRUE(script.ModalForms.empty());
    EXPECT_TRUE(script.Boxes.empty());
}

// ALPHA and BETA sort before M, and NOVA is the first name that does not, so Find takes it
// although it does not begin with M. Find again applies the stricter rule, which is why the same
// key then fails.
TEST_F(FindTest, FindNameInFileNameOrderTakesTheFirstNameAtOrAfterTheKey) {
    Catalog(ctDos, {Dos("ALPHA", "", "a"), Dos("BETA", "", "b"), Dos("NOVA", "", "n")});
    FindName("M");
    EXPECT_EQ(Selected(), "NOVA");
    EXPECT_EQ(Main().LastFind, TFindKind::fkName);
    EXPECT_EQ(Main().LastFnm, "M");

    // Find again looks below NOVA for a name beginning with M, and finds none.
    script.Box(mrOk);
    Main().MnuSearchFindAgain.Click();
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": No files matching\r\"M\"\rafter current row");
    EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(script.Boxes[0].Buttons, int(mbOK));
    EXPECT_EQ(Selected(), "NOVA");
}

TEST_F(FindTest, FindNameWithNoMatchKeepsTheSelectionAndSaysSo) {
    Catalog(ctDos, {Dos("ALPHA", "", "a"), Dos("BETA", "", "b")});
    // ZZ sorts after both names, so there is no row at or after it. A row other than the first is
    // selected beforehand, to tell a kept selection from one reset to the top.
    Main().ListBox.SetItemIndex(1);
    FindName("ZZ", true, true);
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": No files matching\r\"ZZ\"");
    EXPECT_EQ(Selected(), "BETA");
}

TEST_F(FindTest, FindNameInGroupOrderNeedsTheNameToBeginWithTheKey) {
    Catalog(ctDos, {Dos("ALPHA", "A", "1"), Dos("NOTES", "B", "2"), Dos("NOVA", "A", "3"),
                    Dos("ZETA", "A", "4")});
    // In file-name order NOTES would come first for the key NO. Switching to group order gives
    // ALPHA, NOVA, ZETA, NOTES, so the answer changes to NOVA.
    Main().MnuOptionsGrpOrder.Click();
    FindName("NO");
    // In group order group A comes first, so NOVA (A) stands above NOTES (B).
    EXPECT_EQ(Selected(), "NOVA");
}

// The same key is tried twice. With case counting, both 'B' and 'a' sort before 'b', so no name
// lies at or after the key; with case ignored, Banana does. The state of the box is remembered in
// FnmIgnoreCase each time.
TEST_F(FindTest, LongNameCaseRuleFollowsTheIgnoreCaseBox) {
    SetCatType(ctLong);
    const std::string banana = MakeLine("Banana", "", "fruit");
    const std::string apple = MakeLine("apple", "", "fruit");
    Catalog(ctLong, {banana, apple});
    // Ordinal order puts upper-case letters first: 'b' sorts after 'Banana'.
    FindName("b", false, true);
    EXPECT_EQ(script.Boxes.size(), 1u);
    EXPECT_FALSE(Main().FnmIgnoreCase);
    FindName("b", true);
    EXPECT_EQ(Selected(), "Banana");
    EXPECT_TRUE(Main().FnmIgnoreCase);
}

TEST_F(FindTest, DosNameKeyIsCutAndMatchedIgnoringCaseAfterALongNameSearch) {
    SetCatType(ctLong);
    Catalog(ctLong, {MakeLine("Annual-report.doc", "", "x")});
    // In a long name catalog the key is kept whole, all 11 characters. It has to survive the
    // change of catalog below for the cut to be seen.
    FindName("Annual-repo");
    EXPECT_EQ(Main().LastFnm, "Annual-repo");

    // Cut to 8 characters and put in upper case, "Annual-repo" becomes ANNUAL-R, which tells the
    // first row from ANNUAL-S.
    Catalog(ctDos, {Dos("ANNUAL-R", "", "x"), Dos("ANNUAL-S", "", "y")});
    // The dialog offers the first 8 characters, in upper case, and hides the box.
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgFindFnm&>(form);
        EXPECT_EQ(dlg.TxtFnm.Text(), "ANNUAL-R");
        EXPECT_EQ(dlg.TxtFnm.MaxLength(), 8);
        EXPECT_FALSE(dlg.ChkIgnore.Visible());
        // Cancel stores nothing, so the remembered key is still the long one and Find again has to
        // cut it by itself.
        return int(mrCancel);
    });
    Main().MnuSearchFindFnm.Click();
    // Find again without the dialog uses those 8 characters and ignores case.
    Main().MnuSearchFindAgain.Click();
    EXPECT_EQ(Selected(), "ANNUAL-R");
    EXPECT_TRUE(Main().FnmIgnoreCase);
}

// The kind of search is part of what Cancel must leave alone: had opening the text or group dialog
// set LastFind, Find again would look for an empty text or group instead of the name AL.
TEST_F(FindTest, CancelLeavesTheWholeSearchStateAsItWas) {
    Catalog(ctDos, {Dos("ALPHA", "", "a")});
    FindName("AL");
    script.Modal(mrCancel);
    Main().MnuSearchFindTxt.Click();
    script.Modal(mrCancel);
    Main().MnuSearchFindGrp.Click();
    EXPECT_EQ(Main().LastFind, TFindKind::fkName);
    EXPECT_EQ(Main().LastFnm, "AL");
    EXPECT_TRUE(Main().LastTxt.empty());
    EXPECT_TRUE(Main().TxtIgnoreCase);
}

// A text key of blanks alone counts as empty. Unlike Cancel, OK still records the kind, so the
// last search is now one without a key and Find again has nothing to run with.
TEST_F(FindTest, AnEmptyKeySetsTheKindButSearchesNothingAndDisablesFindAgain) {
    Catalog(ctDos, {Dos("ALPHA", "", "a")});
    FindText("   ", true);
    EXPECT_EQ(Main().LastFind, TFindKind::fkText);
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_FALSE(Main().CanFindAgain());
    EXPECT_FALSE(Main().BtnSearchFindAgain.Enabled());
}

TEST_F(FindTest, FindGroupStoresTheKeyInUpperCase) {
    Catalog(ctDos, {Dos("ALPHA", "DOCS", "a")});
    // The message quotes the stored key, so the upper case shows there too: "abc" typed, "ABC"
    // reported.
    FindGroup("abc", true);
    EXPECT_EQ(Main().LastGrp, "ABC");
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": No groups matching\r\"ABC\"");
}

// In file-name order the rows are ONE, THREE, TWO, and "cheese" begins with CH once case is
// ignored. In group order the rule is the first group at or after the key: ALPHA lies before B,
// CHARLIE after it.
TEST_F(FindTest, FindGroupMatchesByBeginningOrBySortOrder) {
    const std::vector<std::string> lines = {Dos("ONE", "ALPHA", "1"), Dos("TWO", "CHARLIE", "2"),
                                            Dos("THREE", "cheese", "3")};
    Catalog(ctDos, lines);
    FindGroup("ch");
    EXPECT_EQ(Selected(), "THREE"); // THREE stands before TWO by name
    Main().MnuOptionsGrpOrder.Click();
    FindGroup("b");
    // With groups ALPHA and CHARLIE the key B finds the first row of CHARLIE.
    EXPECT_EQ(LineGrp(Main().ListBox.Items(Main().ListBox.ItemIndex())), "CHARLIE");
}

// The key is remembered as DOCS while the list holds Docs. The dialog has to find that entry
// regardless of case and show its spelling, or the user would see a group name that is not in the
// list.
TEST_F(FindTest, FindGroupSelectsTheListEntryThatEqualsTheLastKeyIgnoringCase) {
    Catalog(ctDos, {Dos("ONE", "Docs", "1")});
    Main().GroupList->Add("Docs");
    Main().GroupList->Add("Tools");
    FindGroup("docs");
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgFindGrp&>(form);
        EXPECT_EQ(dlg.TxtGrp.ItemIndex(), 0);
        EXPECT_EQ(dlg.TxtGrp.Text(), "Docs");
        return int(mrCancel);
    });
    Main().MnuSearchFindGrp.Click();
}

TEST_F(FindTest, FindTextKeepsLeadingBlanksAndFollowsTheCaseBox) {
    Catalog(ctDos, {Dos("A", "", "taxes"), Dos("B", "", "tax x-ray"), Dos("C", "", "ABC")});
    // The leading blank decides the row: "taxes" holds an x but no blank before it, while "tax
    // x-ray" does. With the blank trimmed the search would stop at A.
    FindText(" x", true);
    EXPECT_EQ(Selected(), "B");
    FindText("abc", false, true);
    EXPECT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": No descriptions containing\r\"abc\"");
    FindText("abc", true);
    EXPECT_EQ(Selected(), "C");
}

// The two red rows lie around a blue one. The first search takes A, the next one C, and a third
// finds nothing below C and does not wrap to A. A is reached again when the selection has been
// cleared, which makes the search start at the first row.
TEST_F(FindTest, FindAgainStartsBelowTheSelectionOrAtTheTop) {
    Catalog(ctDos, {Dos("A", "", "red"), Dos("B", "", "blue"), Dos("C", "", "red")});
    FindText("red", true);
    EXPECT_EQ(Selected(), "A");
    Main().MnuSearchFindAgain.Click();
    EXPECT_EQ(Selected(), "C");
    script.Box(mrOk);
    Main().MnuSearchFindAgain.Click();
    EXPECT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(Selected(), "C");
    Main().ListBox.SetItemIndex(-1);
    Main().MnuSearchFindAgain.Click();
    EXPECT_EQ(Selected(), "A");
}

// Each case tells the rule apart from a near one: starting at the selected row, wrapping to
// the top, matching by sort order as Find does, or taking the letter case the wrong way.
TEST_F(FindTest, FindAgainLooksBelowTheSelectionForARowThatBeginsWithOrContainsTheKey) {
    const std::vector<Row> dosNames = {{"ALPHA", "", ""},
                                       {"MARS", "", ""},
                                       {"MOON", "", ""},
                                       {"MOONLIGH", "", ""},
                                       {"NOVA", "", ""}};
    const std::vector<Row> longNames = {{"mango", "", ""}, {"Maple", "", ""}, {"mars", "", ""}};
    // From MARS, the row below is NOVA and the row above is MOON. Matching by sort order would
    // take NOVA and wrapping would take MOON, so finding nothing rules out both.
    const std::vector<Row> byGroupNames = {{"MOON", "A", ""}, {"MARS", "B", ""}, {"NOVA", "B", ""}};
    const std::vector<Row> groups = {
        {"A", "DOCS", ""}, {"B", "chess", ""}, {"C", "CHARLIE", ""}, {"D", "ZULU", ""}};
    // From BRAVO, the next group is CHARLIE, which sorts after B but does not begin with it. Find
    // group would accept such a row; Find again must not.
    const std::vector<Row> byGroupGroups = {
        {"X", "ALPHA", ""}, {"Y", "BRAVO", ""}, {"Z", "CHARLIE", ""}};
    // "bored" contains "red", so with case counting it is the first hit. With case ignored "Red
    // car" comes before it.
    const std::vector<Row> texts = {{"A", "", "Red car"}, {"B", "", "bored"}, {"C", "", "red"}};
    struct Case {
        const char* rule;
        std::uint8_t kind;
        bool byGroup;
        // A reference to one of the lists above, which therefore have to live as long as the
        // table.
        const std::vector<Row>& rows;
        // The number is cast to TFindKind: 1 goes with the name key, 2 with the group key and 3
        // with the text key.
        std::uint8_t lastFind;
        std::string key;
        bool ignoreCase;
        std::string selected;
        // The row selected afterwards; empty when the not-found message shows instead.
        std::string found;
        std::string message;
    };
    const std::string noFiles = ": No files matching";
    const std::string noGroups = ": No groups matching";
    const std::string noTexts = ": No descriptions containing";
    // The DOS cut shows in two rows: MOONLIGHT is longer than any name here and finds MOONLIGH
    // only as its first 8 characters, and MOONLIGHTS is quoted in the message as MOONLIGH. In the
    // long name rows the key "ma" from mango passes over Maple when case counts and stops there
    // when it does not.
    const Case cases[] = {
        {"name: below the selected row, not at it", ctDos, false, dosNames, 1, "M", true, "MARS",
         "MOON", ""},
        {"name: from the first row when none is selected", ctDos, false, dosNames, 1, "M", true,
         "<none>", "MARS", ""},
        {"name: by its beginning, not by sort order, and no wrap to the top", ctDos, false,
         dosNames, 1, "M", true, "MOONLIGH", "", noFiles + "\r\"M\""},
        {"name: a DOS catalog ignores case whatever the box said", ctDos, false, dosNames, 1,
         "mars", false, "ALPHA", "MARS", ""},
        {"name: a DOS key is its first 8 characters", ctDos, false, dosNames, 1, "MOONLIGHT", true,
         "MOON", "MOONLIGH", ""},
        {"name: the message shows the cut key", ctDos, false, dosNames, 1, "MOONLIGHTS", true,
         "MOONLIGH", "", noFiles + "\r\"MOONLIGH\""},
        {"name: a long name catalog counts case with the box off", ctLong, false, longNames, 1,
         "ma", false, "mango", "mars", ""},
        {"name: a long name catalog ignores case with the box on", ctLong, false, longNames, 1,
         "ma", true, "mango", "Maple", ""},
        {"name in group order: by its beginning too", ctDos, true, byGroupNames, 1, "M", true,
         "MARS", "", noFiles + "\r\"M\""},
        {"group: by its beginning, case ignored", ctDos, false, groups, 2, "CH", true, "A", "B",
         ""},
        {"group: not by sort order in file-name order", ctDos, false, groups, 2, "CH", true, "C",
         "", noGroups + "\r\"CH\""},
        {"group in group order: by its beginning, not by sort order", ctDos, true, byGroupGroups, 2,
         "B", true, "Y", "", noGroups + "\r\"B\""},
        {"text: anywhere in the description, case counting with the box off", ctDos, false, texts,
         3, "red", false, "<none>", "B", ""},
        {"text: case ignored with the box on", ctDos, false, texts, 3, "red", true, "<none>", "A",
         ""},
        {"text: the last row selected finds nothing below it", ctDos, false, texts, 3, "red", true,
         "C", "", noTexts + "\r\"red\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Show(c.kind, c.byGroup, c.rows);
        SelectName(c.selected);
        // Brings the command states in line with the starting selection, so that the check of
        // BtnEditChange after the search speaks for the row found.
        Main().UpdateToolbar();
        TMainWnd& m = Main();
        // The remembered search is written directly, not through a dialog. This allows keys the
        // DOS name dialog would not let in, which takes 8 characters at most.
        m.LastFind = TFindKind(c.lastFind);
        m.LastFnm = c.lastFind == 1 ? c.key : "";
        m.LastGrp = c.lastFind == 2 ? c.key : "";
        m.LastTxt = c.lastFind == 3 ? c.key : "";
        m.FnmIgnoreCase = m.TxtIgnoreCase = c.ignoreCase;
        // The script keeps the boxes of the earlier cases, so a case compares with the count it
        // started from.
        const std::size_t boxes = script.Boxes.size();
        if (c.found.empty())
            script.Box(mrOk);
        m.MnuSearchFindAgain.Click();

        if (c.found.empty()) {
            ASSERT_EQ(script.Boxes.size(), boxes + 1);
            EXPECT_EQ(script.Boxes.back().Text, ProgName() + c.message + "\rafter current row");
            EXPECT_EQ(script.Boxes.back().Type, TMsgDlgType::mtInformation);
            EXPECT_EQ(Selected(), c.selected);
        } else {
            EXPECT_EQ(script.Boxes.size(), boxes);
            EXPECT_EQ(Selected(), c.found);
            // The command states follow the new selection.
            EXPECT_TRUE(m.BtnEditChange.Enabled());
        }
        // Find again searches with what is remembered and changes none of it.
        EXPECT_EQ(m.LastFind, TFindKind(c.lastFind));
        // Two of the three keys are empty, so joined they equal the one that was set. The cut for
        // DOS names must not reach the stored key: MOONLIGHTS stays at 10 letters.
        EXPECT_EQ(m.LastFnm + m.LastGrp + m.LastTxt, c.key);
        EXPECT_EQ(m.FnmIgnoreCase, c.ignoreCase);
        EXPECT_EQ(m.TxtIgnoreCase, c.ignoreCase);
    }
}

// Each case leaves the key of its own kind empty and fills the others with values that would find
// B from A. A search that fell back on another kind would therefore move the selection.
TEST_F(FindTest, FindAgainWithoutAKeyOfTheLastKindDoesNothing) {
    const struct {
        const char* what;
        std::uint8_t lastFind;
    } cases[] = {{"no search yet", 0}, {"empty name", 1}, {"empty group", 2}, {"empty text", 3}};
    Show(ctDos, false, {{"A", "G", "x"}, {"B", "G", "x"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SelectName("A");
        // The keys of the other kinds would all find B.
        Main().LastFind = TFindKind(c.lastFind);
        Main().LastFnm = c.lastFind == 1 ? "" : "B";
        Main().LastGrp = c.lastFind == 2 ? "" : "G";
        Main().LastTxt = c.lastFind == 3 ? "" : "x";
        Main().MnuSearchFindAgain.Click();
        EXPECT_EQ(Selected(), "A");
        EXPECT_TRUE(script.Boxes.empty());
    }
}

TEST_F(FindTest, FindGroupScansFromTheFirstRowByTheRuleOfTheOrderShown) {
    struct Case {
        const char* rule;
        bool byGroup;
        std::vector<Row> rows;
        std::string selected;
        std::string typed;
        std::string stored;
        // The row selected afterwards; empty when the not-found message shows instead.
        std::string found;
    };
    // Where a case is less plain, follow the letters. Read as stored, "charlie" would lie after D,
    // since small letters sort after capitals, and row A would be taken; read as CHARLIE it lies
    // before D, so the search goes on to DELTA.
    const Case cases[] = {
        {"from the first row, whatever is selected",
         false,
         {{"A", "CHARLIE", ""}, {"B", "DOCS", ""}, {"C", "CHEESE", ""}},
         "C",
         "ch",
         "CH",
         "A"},
        {"file-name order: the group begins with the key",
         false,
         {{"A", "ZULU", ""}, {"B", "CHARLIE", ""}},
         "<none>",
         "CH",
         "CH",
         "B"},
        {"file-name order: case ignored", false, {{"A", "docs", ""}}, "<none>", "DO", "DO", "A"},
        {"group order: the first group at or after the key",
         true,
         {{"A", "ALPHA", ""}, {"B", "CHARLIE", ""}},
         "<none>",
         "b",
         "B",
         "B"},
        {"group order: the group read in upper case",
         true,
         {{"A", "charlie", ""}, {"B", "DELTA", ""}},
         "<none>",
         "d",
         "D",
         "B"},
        {"trailing blanks are no part of the key",
         false,
         {{"A", "DOCS", ""}},
         "<none>",
         "docs  ",
         "DOCS",
         "A"},
        {"no match keeps the selection",
         true,
         {{"A", "ALPHA", ""}, {"B", "BRAVO", ""}},
         "A",
         "zz",
         "ZZ",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Show(ctDos, c.byGroup, c.rows);
        SelectName(c.selected);
        const std::size_t boxes = script.Boxes.size();
        // An empty found means that a message is expected, so its answer is queued in just those
        // cases.
        FindGroup(c.typed, c.found.empty());
        EXPECT_EQ(Main().LastGrp, c.stored);
        EXPECT_EQ(Main().LastFind, TFindKind::fkGroup);
        if (c.found.empty()) {
            ASSERT_EQ(script.Boxes.size(), boxes + 1);
            EXPECT_EQ(script.Boxes.back().Text,
                      ProgName() + ": No groups matching\r\"" + c.stored + "\"");
            EXPECT_EQ(Selected(), c.selected);
        } else {
            EXPECT_EQ(script.Boxes.size(), boxes);
            EXPECT_EQ(Selected(), c.found);
        }
    }
}

// Trailing blanks are dropped from a group key, and here nothing is left. The kind is recorded all
// the same, so CanFindAgain turns false for want of a key.
TEST_F(FindTest, FindGroupWithABlankKeyRemembersTheKindButSearchesNothing) {
    Show(ctDos, false, {{"A", "DOCS", ""}});
    FindGroup("   ");
    EXPECT_EQ(Main().LastFind, TFindKind::fkGroup);
    EXPECT_EQ(Main().LastGrp, "");
    EXPECT_EQ(Selected(), "<none>");
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_FALSE(Main().CanFindAgain());
}

// The DOS case comes twice, before and after the long name one, so settings the long name layout
// changes have to be put back and not just set once.
TEST_F(FindTest, FindNameDialogIsLaidOutForTheCatalogKindEachTime) {
    const struct {
        std::uint8_t kind;
        TEditCharCase charCase;
        int field, bevel, okLeft, cancelLeft, clientWidth, maxLength;
        bool ignoreBox;
    } cases[] = {
        {ctDos, TEditCharCase::ecUpperCase, 120, 210, 10, 130, 232, 8, false},
        {ctLong, TEditCharCase::ecNormal, 345, 410, 200, 325, 427, 40, true},
        {ctDos, TEditCharCase::ecUpperCase, 120, 210, 10, 130, 232, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Show(c.kind, false, {{"A", "", ""}});
        // The case is captured by reference, which is good for as long as the step runs within the
        // click in the same round.
        script.Modal([&c](TForm& form) {
            auto& dlg = dynamic_cast<TDlgFindFnm&>(form);
            EXPECT_EQ(dlg.TxtFnm.CharCase(), c.charCase);
            EXPECT_EQ(dlg.TxtFnm.Width(), c.field);
            EXPECT_EQ(dlg.TxtFnm.MaxLength(), c.maxLength);
            EXPECT_EQ(dlg.Bevel1.Width(), c.bevel);
            EXPECT_EQ(dlg.OKBtn.Left(), c.okLeft);
            EXPECT_EQ(dlg.CancelBtn.Left(), c.cancelLeft);
            EXPECT_EQ(dlg.ClientWidth(), c.clientWidth);
            EXPECT_EQ(dlg.ChkIgnore.Visible(), c.ignoreBox);
            return int(mrCancel);
        });
        Main().MnuSearchFindFnm.Click();
    }
}

TEST_F(FindTest, FindDialogSelectsItsWholeKeyWhenActivated) {
    Catalog(ctDos, {Dos("ALPHA", "", "alpha")});
    // The first search leaves "alpha" as the remembered key, which the dialog offers when it opens
    // again. With the whole key selected, typing replaces it. The selection is read from the Qt
    // line edit itself.
    FindText("alpha", true);
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgFindTxt&>(form);
        EXPECT_EQ(dlg.TxtText.Text(), "alpha");
        EXPECT_EQ(WidgetOf<QLineEdit>(dlg, dlg.TxtText)->selectedText(), "alpha");
        return int(mrCancel);
    });
    Main().MnuSearchFindTxt.Click();
}

} // namespace
} // namespace qiva::testing
