#include "AppFixture.h"

#include "QivaEAdd.h"

namespace qiva::testing {
namespace {

class MainWindowTest : public AppTest {};

TEST_F(MainWindowTest, CreatesTheMainWindowFirstWithItsCaption) {
    ASSERT_NE(MainWnd, nullptr);
    EXPECT_EQ(Application.MainForm(), MainWnd);
    EXPECT_EQ(Main().Caption(), "Scrivello");
    EXPECT_EQ(Application.Forms().size(), 12u);
}

TEST_F(MainWindowTest, AddsAnEntryThroughTheScriptedUser) {
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        dlg.TxtFnm.SetText("readme");
        dlg.TxtDsc.SetText("Read me first");
        return int(mrOk);
    });
    Main().MnuEditAdd.Click();
    ASSERT_EQ(Main().ListBox.Count(), 1);
    EXPECT_EQ(Main().ListBox.Items(0), "README            Read me first");
    EXPECT_EQ(Main().ListBox.ItemIndex(), 0);
    EXPECT_TRUE(Main().Modified);
}

} // namespace
} // namespace qiva::testing
