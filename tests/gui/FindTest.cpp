// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaSGrp.h"
#include "dialogs/QivaSfnm.h"
#include "dialogs/QivaStxt.h"

namespace qiva::testing {

using namespace platform;

namespace {

class FindTest : public AppTest {
protected:
    // A catalog of the given kind holding the given lines, in file-name order.
    void Catalog(std::uint8_t kind, const std::vector<std::string>& lines) {
        kind == ctDos ? Main().MnuFileNewDos.Click() : Main().MnuFileNewLng.Click();
        for (const std::string& line : lines)
            Main().ListBox.Add(line);
    }

    std::string Dos(const std::string& fnm, const std::string& grp, const std::string& dsc) {
        SetCatType(ctDos);
        return MakeLine(fnm, grp, dsc);
    }

    // Each runs its command with the key typed and OK; notFound answers the message box
    // that should follow.
    void FindName(const std::string& key, bool ignoreCase = true, bool notFound = false) {
        script.Modal([key, ignoreCase](TForm& form) {
            auto& dlg = dynamic_cast<TDlgFindFnm&>(form);
            dlg.TxtFnm.SetText(key);
            dlg.ChkIgnore.SetChecked(ignoreCase);
            return int(mrOk);
        });
        if (notFound)
            script.Box(mrOk);
        Main().MnuSearchFindFnm.Click();
    }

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
};

TEST_F(FindTest, EmptyCatalogShowsNoDialogAndNoMessage) {
    for (TMenuItem* item : {&Main().MnuSearchFindFnm, &Main().MnuSearchFindGrp,
                            &Main().MnuSearchFindTxt, &Main().MnuSearchFindAgain})
        item->Click();
    EXPECT_TRUE(script.ModalForms.empty());
    EXPECT_TRUE(script.Boxes.empty());
}

TEST_F(FindTest, FindNameInFileNameOrderTakesTheFirstNameAtOrAfterTheKey) {
    Catalog(ctDos, {Dos("ALPHA", "", "a"), Dos("BETA", "", "b"), Dos("NOVA", "", "n")});
    FindName("M");
    EXPECT_EQ(Selected(), "NOVA");
    EXPECT_EQ(Main().LastFind, 1);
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
    Main().ListBox.SetItemIndex(1);
    FindName("ZZ", true, true);
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": No files matching\r\"ZZ\"");
    EXPECT_EQ(Selected(), "BETA");
}

TEST_F(FindTest, FindNameInGroupOrderNeedsTheNameToBeginWithTheKey) {
    Catalog(ctDos, {Dos("ALPHA", "A", "1"), Dos("NOTES", "B", "2"), Dos("NOVA", "A", "3"),
                    Dos("ZETA", "A", "4")});
    Main().MnuOptionsGrpOrder.Click();
    FindName("NO");
    // In group order group A comes first, so NOVA (A) stands above NOTES (B).
    EXPECT_EQ(Selected(), "NOVA");
}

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
    FindName("Annual-repo");
    EXPECT_EQ(Main().LastFnm, "Annual-repo");

    Catalog(ctDos, {Dos("ANNUAL-R", "", "x"), Dos("ANNUAL-S", "", "y")});
    // The dialog offers the first 8 characters, in upper case, and hides the box.
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgFindFnm&>(form);
        EXPECT_EQ(dlg.TxtFnm.Text(), "ANNUAL-R");
        EXPECT_EQ(dlg.TxtFnm.MaxLength(), 8);
        EXPECT_FALSE(dlg.ChkIgnore.Visible());
        return int(mrCancel);
    });
    Main().MnuSearchFindFnm.Click();
    // Find again without the dialog uses those 8 characters and ignores case.
    Main().MnuSearchFindAgain.Click();
    EXPECT_EQ(Selected(), "ANNUAL-R");
    EXPECT_TRUE(Main().FnmIgnoreCase);
}

TEST_F(FindTest, CancelLeavesTheWholeSearchStateAsItWas) {
    Catalog(ctDos, {Dos("ALPHA", "", "a")});
    FindName("AL");
    script.Modal(mrCancel);
    Main().MnuSearchFindTxt.Click();
    script.Modal(mrCancel);
    Main().MnuSearchFindGrp.Click();
    EXPECT_EQ(Main().LastFind, 1);
    EXPECT_EQ(Main().LastFnm, "AL");
    EXPECT_TRUE(Main().LastTxt.empty());
    EXPECT_TRUE(Main().TxtIgnoreCase);
}

TEST_F(FindTest, AnEmptyKeySetsTheKindButSearchesNothingAndDisablesFindAgain) {
    Catalog(ctDos, {Dos("ALPHA", "", "a")});
    FindText("   ", true);
    EXPECT_EQ(Main().LastFind, 3);
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_FALSE(Main().CanFindAgain());
    EXPECT_FALSE(Main().BtnSearchFindAgain.Enabled());
}

TEST_F(FindTest, FindGroupStoresTheKeyInUpperCase) {
    Catalog(ctDos, {Dos("ALPHA", "DOCS", "a")});
    FindGroup("abc", true);
    EXPECT_EQ(Main().LastGrp, "ABC");
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": No groups matching\r\"ABC\"");
}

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
    FindText(" x", true);
    EXPECT_EQ(Selected(), "B");
    FindText("abc", false, true);
    EXPECT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": No descriptions containing\r\"abc\"");
    FindText("abc", true);
    EXPECT_EQ(Selected(), "C");
}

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

TEST_F(FindTest, FindDialogSelectsItsWholeKeyWhenActivated) {
    Catalog(ctDos, {Dos("ALPHA", "", "alpha")});
    FindText("alpha", true);
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgFindTxt&>(form);
        EXPECT_EQ(dlg.TxtText.Text(), "alpha");
        EXPECT_EQ(dlg.TxtText.SelectedText(), "alpha");
        return int(mrCancel);
    });
    Main().MnuSearchFindTxt.Click();
}

} // namespace
} // namespace qiva::testing
