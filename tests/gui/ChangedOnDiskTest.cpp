// SPDX-License-Identifier: GPL-3.0-or-later
// Another program or window writes the open catalog: the window follows when nothing unsaved
// would be lost, and no save writes over the other's lines unasked.
#include "tests/gui/AppFixture.h"
#include "tests/gui/CatalogLines.h"

#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <functional>

namespace qiva::testing {
namespace {

using platform::mbCancel;
using platform::mbNo;
using platform::mbYes;

class ChangedOnDiskTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        cat_ = Path("cat.qvc");
        grp_ = Path("cat.qvg");
        WriteFile(cat_, Crlf({Dos("A", "", "mine"), Dos("B", "", "mine")}));
        WriteFile(grp_, Crlf({"DOCS"}));
        script.File(cat_);
        Main().MnuFileOpen.Click();
        ASSERT_EQ(Main().ListBox.Count(), 2);
    }

    // Another program's save: a new file renamed over the catalog.
    void OtherWrites(const std::string& path, const std::string& bytes) {
        WriteFile(path + ".new", bytes);
        std::filesystem::rename(path + ".new", path);
    }

    // The events of the next moments, as the window would get them while the person waits.
    void Wait(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    void AddMine() {
        Main().ListBox.Add(Dos("C", "", "added here"));
        Main().Modified = true;
    }

    std::string cat_;
    std::string grp_;
};

const std::string Theirs =
    Crlf({Dos("A", "", "mine"), Dos("B", "", "mine"), Dos("T", "", "theirs")});

TEST_F(ChangedOnDiskTest, ASaveOverAnothersWriteAsksAndFollowsTheAnswer) {
    const std::string mine =
        Crlf({Dos("A", "", "mine"), Dos("B", "", "mine"), Dos("C", "", "added here")});
    struct TCase {
        const char* what;
        std::function<void(TScript&)> answer;
        std::string file; // the catalog's bytes afterwards
        int count;        // entries shown
        bool modified;
    };
    const TCase cases[] = {
        {"Save anyway writes over theirs", [](TScript& s) { s.Box(mrYes); }, mine, 3, false},
        {"Reload, confirmed, shows theirs and drops mine",
         [](TScript& s) { s.Box(mrNo).Box(mrOk); }, Theirs, 3, false},
        {"Reload, not confirmed, keeps both", [](TScript& s) { s.Box(mrNo).Box(mrCancel); }, Theirs,
         3, true},
        {"Cancel keeps both", [](TScript& s) { s.Box(mrCancel); }, Theirs, 3, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(cat_, Crlf({Dos("A", "", "mine"), Dos("B", "", "mine")}));
        Main().Modified = false;
        script.File(cat_);
        Main().MnuFileOpen.Click();
        AddMine();
        OtherWrites(cat_, Theirs);
        const std::size_t boxes = script.Boxes.size();
        c.answer(script);
        Main().MnuFileSave.Click();
        ASSERT_TRUE(script.Done());
        ASSERT_GT(script.Boxes.size(), boxes);
        const TMessageBox& asked = script.Boxes[boxes];
        EXPECT_NE(asked.Text.find("changed on disk since it was opened"), std::string::npos);
        EXPECT_EQ(asked.Buttons, int(mbYes | mbNo | mbCancel));
        EXPECT_EQ(asked.Default, int(mbCancel));
        EXPECT_EQ(ReadFile(cat_), c.file);
        EXPECT_EQ(Main().ListBox.Count(), c.count);
        EXPECT_EQ(Main().Modified, c.modified);
    }
}

// A change to the group file alone counts as well; a touch, the same bytes written again,
// the file taken away and the window's own saves do not.
TEST_F(ChangedOnDiskTest, OnlyOtherBytesAreAskedAbout) {
    struct TCase {
        const char* what;
        std::function<void()> act;
        bool asked;
    };
    const TCase cases[] = {
        {"the group file written by another",
         [&] {
             OtherWrites(grp_, Crlf({"DOCS", "X"}));
         },
         true},
        {"the same bytes written again",
         [&] {
             OtherWrites(cat_, Crlf({Dos("A", "", "mine"), Dos("B", "", "mine")}));
         },
         false},
        {"the catalog taken away", [&] { std::filesystem::remove(cat_); }, false},
        {"nothing but the window's own save", [] {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(cat_, Crlf({Dos("A", "", "mine"), Dos("B", "", "mine")}));
        WriteFile(grp_, Crlf({"DOCS"}));
        script.File(cat_);
        Main().MnuFileOpen.Click();
        Main().MnuFileSave.Click(); // the window's own write is no one else's
        AddMine();
        c.act();
        const std::size_t boxes = script.Boxes.size();
        if (c.asked)
            script.Box(mrYes);
        Main().MnuFileSave.Click();
        ASSERT_TRUE(script.Done());
        EXPECT_EQ(script.Boxes.size() - boxes, c.asked ? 1u : 0u);
        EXPECT_FALSE(Main().Modified);
        EXPECT_EQ(ReadFile(cat_),
                  Crlf({Dos("A", "", "mine"), Dos("B", "", "mine"), Dos("C", "", "added here")}));
    }
}

TEST_F(ChangedOnDiskTest, WithNothingUnsavedTheWindowReadsTheOthersFileAtOnce) {
    Main().ListBox.SetItemIndex(1); // B
    OtherWrites(
        cat_, Crlf({Dos("0", "", "first now"), Dos("A", "", "mine"), Dos("B", "", "theirs now")}));
    Wait(1500);
    ASSERT_EQ(Main().ListBox.Count(), 3);
    EXPECT_EQ(Main().ListBox.Items(0), Dos("0", "", "first now"));
    // The same entry, by its name, though the other changed its description.
    EXPECT_EQ(Main().ListBox.ItemIndex(), 2);
    EXPECT_FALSE(Main().Modified);
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_NE(Main().StatusTxt.Caption().find("changed on disk"), std::string::npos);

    // The group file too.
    OtherWrites(grp_, Crlf({"DOCS", "NEWGROUP"}));
    Wait(1500);
    EXPECT_EQ(Main().GroupList->ToVector(), (std::vector<std::string>{"DOCS", "NEWGROUP"}));
}

TEST_F(ChangedOnDiskTest, WithUnsavedChangesTheUserIsToldOnceAndKeepsThem) {
    AddMine();
    script.Box(mrOk);
    OtherWrites(cat_, Theirs);
    Wait(1500);
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_NE(script.Boxes[0].Text.find("changed on disk"), std::string::npos);
    OtherWrites(cat_, Theirs + Crlf({Dos("U", "", "more")}));
    Wait(1500);
    EXPECT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(Main().ListBox.Count(), 3);
    EXPECT_TRUE(Main().Modified);
}

} // namespace
} // namespace qiva::testing
