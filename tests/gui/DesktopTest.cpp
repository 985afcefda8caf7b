// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the desktop's own tools meet it: tool bar pictures sharp at every usual
// scale, and every control named for a screen reader, read through Qt's accessibility
// interfaces as AT-SPI reads them.
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEchg.h"
#include "dialogs/QivaEdel.h"
#include "dialogs/QivaGLst.h"
#include "dialogs/QivaGadd.h"
#include "dialogs/QivaGchg.h"
#include "dialogs/QivaGdel.h"
#include "dialogs/QivaSGrp.h"
#include "dialogs/QivaSfnm.h"
#include "dialogs/QivaStxt.h"

#include <QAccessible>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

namespace qiva::testing {

using namespace platform;

namespace {

// Pairs a tool bar button with the text it is expected to carry. Button is a pointer to member, so
// the table needs no window when it is built. The tests apply it to the fixture's window with
// Main().*c.Button.
struct TButtonCase {
    TSpeedButton TMainWnd::*Button;
    const char* Hint;
};

// The Hint strings are trace labels in the picture test and the expected accessible names in the
// naming test, so their spelling and letter case matter. A main window button left out of this
// table is passed over by both loops.
const TButtonCase MainButtons[] = {
    {&TMainWnd::BtnFileExit, "Exit"},
    {&TMainWnd::BtnFileSave, "Save"},
    {&TMainWnd::BtnEditAdd, "Add"},
    {&TMainWnd::BtnEditChange, "Change"},
    {&TMainWnd::BtnEditDelete, "Delete"},
    {&TMainWnd::BtnOptionsGrpOrder, "Toggle group order display"},
    {&TMainWnd::BtnEditGrpList, "Edit group list"},
    {&TMainWnd::BtnSearchFindFnm, "Find name"},
    {&TMainWnd::BtnSearchFindTxt, "Find text"},
    {&TMainWnd::BtnSearchFindGrp, "Find group"},
    {&TMainWnd::BtnSearchFindAgain, "Find again"},
    {&TMainWnd::BtnOptionsHints, "Hints"},
    {&TMainWnd::BtnOptionsFont, "Font"},
    {&TMainWnd::BtnHelpInfo, "Help"},
};

// Asks the icon for a 16 by 16 picture at the given device pixel ratio, so the result measures 16
// times the scale in real pixels: 24 at 1.5 and 32 at 2.0. The fixed ARGB32 format matters because
// QImage equality takes images of different formats as different.
QImage Picture(const QToolButton* button, qreal scale, QIcon::Mode mode = QIcon::Normal) {
    return button->icon()
        .pixmap(QSize(16, 16), scale, mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// A set drops repeated pixels, so a containment test asks which colours occur and not how often.
QSet<QRgb> ColoursOf(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

QString NameOf(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    // Qt returns null for an object without an accessibility interface. The empty string then
    // fails the comparison with the expected name instead of crashing the test.
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The labels that a field's accessibility interface names as its own.
QStringList LabelsOf(QWidget* field) {
    QStringList labels;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    if (!iface)
        return labels;
    // Qt hands back pairs of the related interface and the kind of relation; only the first half
    // is read. Two labels on one field give two entries here, so a comparison with a one-item list
    // also catches a label attached twice.
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels;
}

using DesktopTest = AppTest;

TEST_F(DesktopTest, ToolBarPicturesAreDrawnForEachScaleInTheirOwnColours) {
    for (const TButtonCase& c : MainButtons) {
        SCOPED_TRACE(c.Hint);
        // Main().*c.Button picks the control out of the window, and WidgetOf leads from it to the
        // Qt button that holds the icon.
        auto* button = WidgetOf<QToolButton>(Main(), Main().*c.Button);
        ASSERT_NE(button, nullptr);
        const QImage one = Picture(button, 1.0);
        // The two size checks are ASSERTs because the pixel loops below read up to 15 in the small
        // picture and up to 31 in the large one.
        ASSERT_EQ(one.size(), QSize(16, 16));
        // Never a picture resized on the screen: each scale has one of its own size.
        EXPECT_EQ(Picture(button, 1.5).size(), QSize(24, 24));
        const QImage two = Picture(button, 2.0);
        ASSERT_EQ(two.size(), QSize(32, 32));
        // Not blurred: the double picture holds no colour the drawing lacks, and every pixel
        // of the drawing is still in its two-by-two block.
        EXPECT_TRUE(ColoursOf(one).contains(ColoursOf(two)));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Pixel (3, 5) of the drawing must turn up at (6, 10), (7, 10), (6, 11) or (7, 11)
                // of the double picture. One match in the four is enough, so an enlargement may
                // smooth corners but may not lose a pixel.
                const QRgb p = one.pixel(x, y);
                EXPECT_TRUE(two.pixel(2 * x, 2 * y) == p || two.pixel(2 * x + 1, 2 * y) == p ||
                            two.pixel(2 * x, 2 * y + 1) == p ||
                            two.pixel(2 * x + 1, 2 * y + 1) == p)
                    << x << "," << y;
            }
        // The disabled picture is made from the same drawing at the same size.
        QStyleOption option;
        // The style works out the disabled look from the option, so the option has to take its
        // palette and state from this very button before the expected picture is made.
        option.initFrom(button);
        const QImage disabled = Picture(button, 2.0, QIcon::Disabled);
        EXPECT_EQ(disabled,
                  button->style()
                      ->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(two), &option)
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32));
        // Without this check, a style that handed the picture back unchanged would satisfy the
        // equality above and leave a disabled button looking like an enabled one.
        EXPECT_NE(disabled, two);
    }
}

TEST_F(DesktopTest, EveryToolBarButtonIsNamedByItsHint) {
    for (const TButtonCase& c : MainButtons)
        EXPECT_EQ(NameOf(WidgetOf(Main(), Main().*c.Button)), QString(c.Hint));
    // The group list dialog has its own tool bar. Its buttons are read here without the dialog
    // being shown.
    TDlgGrpLst& groups = *DlgGrpLst;
    EXPECT_EQ(NameOf(WidgetOf(groups, groups.BtnAdd)), "Add");
    EXPECT_EQ(NameOf(WidgetOf(groups, groups.BtnFont)), "Font");
    // The hints switched off hide the tool tips, not the names.
    Main().MnuOptionsHintsClick(nullptr);
    EXPECT_EQ(NameOf(WidgetOf(Main(), Main().BtnFileSave)), "Save");
}

TEST_F(DesktopTest, TheListAndTheHeaderAreNamedAndTheHeaderTellsItsColumns) {
    EXPECT_EQ(NameOf(WidgetOf(Main(), Main().ListBox)), "List of entries");
    EXPECT_EQ(NameOf(WidgetOf(*DlgGrpLst, DlgGrpLst->GrpList)), "Group list");
    // The same interface pointer is read before and after the order switch, so a description fixed
    // once when the interface was made would fail the last check.
    QAccessibleInterface* header =
        QAccessible::queryAccessibleInterface(WidgetOf(Main(), Main().Header));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(QAccessible::Name), "Column header");
    EXPECT_EQ(header->text(QAccessible::Description), "Filename Group Description");
    Main().MnuOptionsGrpOrderClick(nullptr);
    EXPECT_EQ(header->text(QAccessible::Description), "Group Filename Description");
}

TEST_F(DesktopTest, ARowTellsItsFieldsByNameInTheKindAndOrderShown) {
    // The cases cross both catalog kinds with both orders. The long name has 22 characters, far
    // more than a DOS name column holds, so a row read with the wrong column widths would give a
    // wrong spoken text.
    struct Case {
        const char* name;
        std::uint8_t kind;
        bool byGroup;
        const char* fnm;
        const char* spoken;
    };
    const Case cases[] = {
        {"DOS names by file name", ctDos, false, "README",
         "Filename: README, Group: DOCS, Description: Read me first"},
        {"DOS names by group", ctDos, true, "README",
         "Group: DOCS, Filename: README, Description: Read me first"},
        {"long names by file name", ctLong, false, "Annual report 2024.doc",
         "Filename: Annual report 2024.doc, Group: DOCS, Description: Read me first"},
        {"long names by group", ctLong, true, "Annual report 2024.doc",
         "Group: DOCS, Filename: Annual report 2024.doc, Description: Read me first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is emptied before the kind and the order change, so no line laid out the old
        // way stays behind. MakeLine is given neither kind nor order, which is why both are set
        // before it is called.
        Main().ListBox.Clear();
        Main().Settings.ByGroup = c.byGroup;
        SetCatType(c.kind);
        Main().ListBox.Add(MakeLine(c.fnm, "DOCS", "Read me first"));
        Main().ListBox.Add(MakeLine("ZZZ", "", ""));
        // Rows are looked up after both lines are in, because the second can push the first down.
        // In group order the empty group sorts first, so ZZZ takes row 0 and the full entry moves
        // to row 1.
        const int bare = Main().ListBox.IndexOf(MakeLine("ZZZ", "", ""));
        const int first = Main().ListBox.IndexOf(MakeLine(c.fnm, "DOCS", "Read me first"));
        // Offscreen there is no screen reader to hear that the rows changed, and the list's
        // interface would keep the rows it saw first: a fresh one reads them as told.
        QWidget* view = WidgetOf(Main(), Main().ListBox);
        QAccessible::deleteAccessibleInterface(
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(view)));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->tableInterface(), nullptr);
        // Column 0 stands for the whole row: the three fields are spoken as one name, not as three
        // cells.
        QAccessibleInterface* row = list->tableInterface()->cellAt(first, 0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(QAccessible::Name).toStdString(), c.spoken);
        // A field without text is still announced by its label, so a listener can tell an empty
        // group from a missing one.
        QAccessibleInterface* empty = list->tableInterface()->cellAt(bare, 0);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->text(QAccessible::Name).toStdString(),
                  c.byGroup ? "Group: , Filename: ZZZ, Description: "
                            : "Filename: ZZZ, Group: , Description: ");
    }
}

TEST_F(DesktopTest, EveryDialogFieldCarriesItsLabel) {
    // The dialog pointers are followed while the table is built, so it sits inside the test, where
    // the fixture has already run. Holding the fields as TControl lets edits and drop-down lists
    // share one table.
    struct Case {
        const char* dialog;
        TForm* form;
        TControl* field;
        const char* label;
    };
    const Case cases[] = {
        {"Add", DlgAdd, &DlgAdd->TxtFnm, "Name:"},
        {"Add", DlgAdd, &DlgAdd->TxtGrp, "Group:"},
        {"Add", DlgAdd, &DlgAdd->TxtDsc, "Description:"},
        {"Change", DlgChange, &DlgChange->TxtFnm, "Name:"},
        {"Change", DlgChange, &DlgChange->TxtGrp, "Group:"},
        {"Change", DlgChange, &DlgChange->TxtDsc, "Description:"},
        {"Delete", DlgDelete, &DlgDelete->TxtFnm, "Name:"},
        {"Delete", DlgDelete, &DlgDelete->TxtGrp, "Group:"},
        {"Delete", DlgDelete, &DlgDelete->TxtDsc, "Description:"},
        {"Add group", DlgGrpAdd, &DlgGrpAdd->TxtGroup, "Group:"},
        {"Change group", DlgGrpChg, &DlgGrpChg->TxtGroup, "Group:"},
        {"Delete group", DlgGrpDel, &DlgGrpDel->TxtGroup, "Group:"},
        {"Find name", DlgFindFnm, &DlgFindFnm->TxtFnm, "Name:"},
        {"Find group", DlgFindGrp, &DlgFindGrp->TxtGrp, "Group:"},
        {"Find text", DlgFindTxt, &DlgFindTxt->TxtText, "Text:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.label);
        QWidget* field = WidgetOf(*c.form, *c.field);
        ASSERT_NE(field, nullptr);
        // The whole list is compared, so a missing label, a second one and a wrong one all fail.
        EXPECT_EQ(LabelsOf(field), QStringList{c.label});
    }
    // An edit takes its label's text as its name too; the ampersand is the access key's.
    EXPECT_EQ(NameOf(WidgetOf(*DlgAdd, DlgAdd->TxtDsc)), "Description:");
    EXPECT_EQ(NameOf(WidgetOf(*DlgFindFnm, DlgFindFnm->TxtFnm)), "Name:");
}

} // namespace
} // namespace qiva::testing
