// SPDX-License-Identifier: GPL-3.0-or-later
// The program follows the desktop's palette: under a light and a dark one every text it
// shows reads at 4.5:1 or better, measured on the real widgets and what they draw.
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEdel.h"
#include "dialogs/QivaGLst.h"
#include "dialogs/QivaGdel.h"
#include "platform/ui/FontChooser.h"
#include "platform/ui/HelpEngine.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>
#include <map>
#include <memory>

namespace qiva::testing {

using namespace platform;

namespace {

// WCAG's relative luminance: each channel is made linear before it is weighted, since sRGB values
// do not grow evenly with light. The weights add up to 1, so black gives 0 and white 1.
double Luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Puts the lighter over the darker, so the order of the arguments does not matter. The 0.05 keeps
// division by black defined: white on black gives 1.05 / 0.05 = 21, a colour on itself 1.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette LightPalette() {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    return fusion->standardPalette();
}

// Fusion's dark palette, as Qt gives it to a desktop in dark mode.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, window);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(44, 44, 44));
    p.setColor(QPalette::Dark, QColor(35, 35, 35));
    p.setColor(QPalette::Shadow, QColor(20, 20, 20));
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // setColor without a group sets the role for the active, inactive and disabled groups alike,
    // so these greys must come after the whites above, which would otherwise overwrite them.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// The colour most of the picture has, and the one that stands out from it most: the
// background and the ink of what is written on it.
struct TInk {
    QColor Background;
    QColor Ink;
};

// Renders the widget, counts its pixels by colour and picks two of the colours. Shades that smooth
// the edges of letters lie between ink and background, so they have less contrast and do not win.
TInk InkOf(QWidget* widget) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    // Below any count, so the first colour is taken; on a tie the lower QRgb stays, as the map is
    // walked in rising order.
    int most = -1;
    for (const auto& [rgb, n] : counts)
        if (n > most)
            most = n, background = rgb;
    // Starting from the background means a picture of one colour gives a contrast of 1 and fails
    // the caller's check, rather than passing unseen.
    QColor ink(background);
    for (const auto& [rgb, n] : counts)
        if (Contrast(QColor(rgb), QColor(background)) > Contrast(ink, QColor(background)))
            ink = QColor(rgb);
    return {QColor(background), ink};
}

double ContrastOfRoles(QWidget* widget) {
    const QPalette& p = widget->palette();
    return Contrast(p.color(widget->foregroundRole()), p.color(widget->backgroundRole()));
}

// Holds a function and not a finished palette: the table below is built before main runs, while
// the palette is first made when a test calls Make.
struct TPaletteCase {
    const char* Name;
    QPalette (*Make)();
};

const TPaletteCase Palettes[] = {{"light", LightPalette}, {"dark", DarkPalette}};

class PaletteTest : public AppTest, public ::testing::WithParamInterface<TPaletteCase> {
protected:
    void BeforeCreation() override { QApplication::setPalette(GetParam().Make()); }
    void TearDown() override {
        // The help engine is reached through one shared instance, so its window is told to close
        // here and does not carry this palette into the next test. The light palette goes back
        // last, after the fixture's own teardown.
        THelpEngine::Instance().Command(HelpPath(), HELP_QUIT, 0);
        AppTest::TearDown();
        QApplication::setPalette(LightPalette());
    }
    static std::string HelpPath() { return QIVA_HELP_SOURCE; }

    // Gives the lists something to draw: in an empty one InkOf would find no text to measure. The
    // group dialog has a list of its own, filled apart from the main window's groups.
    void FillList() {
        Main().GroupList->Add("DOCS");
        for (const char* name : {"README", "SETUP", "NOTES"})
            Main().ListBox.Add(MakeLine(name, "DOCS", "Minutes of the Monday meetings"));
        DlgGrpLst->GrpList.Add("DOCS");
        DlgGrpLst->GrpList.Add("TOOLS");
    }
};

TEST_P(PaletteTest, TheListHeaderGroupListAndEntryFieldsRead) {
    FillList();
    Main().Show();
    DlgAdd->TxtFnm.SetText("README");
    DlgAdd->TxtDsc.SetText("Read me first");
    DlgDelete->TxtFnm.SetCaption("README");
    DlgDelete->TxtDsc.SetCaption("Read me first");
    DlgGrpDel->TxtGroup.SetCaption("DOCS");
    struct Shown {
        const char* what;
        QWidget* widget;
    };
    // The roles are checked for each of these, the drawing only for those picked by index further
    // down, so an entry put in between shifts what 0, 1, 2, 3 and 6 stand for.
    const Shown shown[] = {
        {"list", WidgetOf(Main(), Main().ListBox)},
        {"header", WidgetOf(Main(), Main().Header)},
        {"group list", WidgetOf(*DlgGrpLst, DlgGrpLst->GrpList)},
        {"name field", WidgetOf(*DlgAdd, DlgAdd->TxtFnm)},
        {"group field", WidgetOf(*DlgAdd, DlgAdd->TxtGrp)},
        {"description field", WidgetOf(*DlgAdd, DlgAdd->TxtDsc)},
        {"name shown for deleting", WidgetOf(*DlgDelete, DlgDelete->TxtFnm)},
        {"description shown for deleting", WidgetOf(*DlgDelete, DlgDelete->TxtDsc)},
        {"group shown for deleting", WidgetOf(*DlgGrpDel, DlgGrpDel->TxtGroup)},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.what);
        ASSERT_NE(s.widget, nullptr);
        EXPECT_GE(ContrastOfRoles(s.widget), 4.5);
    }
    // What is drawn, not only what the palette says.
    for (const Shown& s : {shown[0], shown[1], shown[2], shown[3], shown[6]}) {
        SCOPED_TRACE(s.what);
        const TInk ink = InkOf(s.widget);
        EXPECT_GE(Contrast(ink.Ink, ink.Background), 4.5)
            << ink.Ink.name().toStdString() << " on " << ink.Background.name().toStdString();
    }
}

TEST_P(PaletteTest, TheHelpWindowReadsEveryPiece) {
    // The two numbers open help topics by context; -1 is no context but this loop's mark for
    // opening the index.
    for (int context : {41, 42, -1}) {
        SCOPED_TRACE(context);
        if (context < 0)
            THelpEngine::Instance().Command(HelpPath(), HELP_INDEX, 0);
        else
            THelpEngine::Instance().Command(HelpPath(), HELP_CONTEXT, context);
        QTextBrowser* browser = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == "HelpBrowser")
                browser = qobject_cast<QTextBrowser*>(w);
        ASSERT_NE(browser, nullptr);
        const QPalette& p = browser->palette();
        int pieces = 0;
        for (QTextBlock block = browser->document()->begin(); block.isValid();
             block = block.next()) {
            // The background is settled in steps: the palette's Base, then the block's brush, then
            // the table cell's, then the piece's own, each replacing the one before where it is
            // set. A piece with none of them is measured on Base.
            QColor background = p.color(QPalette::Base);
            if (block.blockFormat().hasProperty(QTextFormat::BackgroundBrush))
                background = block.blockFormat().background().color();
            QTextCursor at(block);
            if (QTextTable* table = at.currentTable()) {
                const QTextTableCell cell = table->cellAt(at);
                if (cell.format().hasProperty(QTextFormat::BackgroundBrush))
                    background = cell.format().background().color();
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment piece = it.fragment();
                if (piece.text().trimmed().isEmpty())
                    continue;
                const QTextCharFormat format = piece.charFormat();
                QColor ink = p.color(QPalette::Text);
                if (format.hasProperty(QTextFormat::ForegroundBrush))
                    ink = format.foreground().color();
                QColor under = background;
                if (format.hasProperty(QTextFormat::BackgroundBrush))
                    under = format.background().color();
                ++pieces;
                EXPECT_GE(Contrast(ink, under), 4.5)
                    << piece.text().toStdString() << ": " << ink.name().toStdString() << " on "
                    << under.name().toStdString();
            }
        }
        // Without this a page that came up empty would pass, having nothing to measure.
        EXPECT_GT(pieces, 3);
    }
}

TEST_P(PaletteTest, AColourThePersonPickedStillAppliesAndTheSettingsKeepTheirValues) {
    // As picked, also where it reads less well; the design's black is the palette's text.
    Main().ListBox.SetFont(TFont("Courier", -15, 0x0000FF));
    QWidget* list = WidgetOf(Main(), Main().ListBox);
    // The colour number has red in its lowest byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(255, 0, 0));
    Main().ListBox.SetFont(TFont("Courier", -15, clBlack));
    EXPECT_EQ(list->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
    Main().Show();
    Main().MnuFileExit.Click();
    const std::string ini = ReadFile(
        Path(QCoreApplication::applicationFilePath().section('/', -1).toStdString() + ".INI"));
    // Black is stored as 0 under both palettes, also where the list shows white text. A height of
    // -15 is 15 * 72 / 96 = 11.25 points at 96 dots per inch, stored as 11.
    EXPECT_NE(ini.find("[ListFont]\r\nName=Courier\r\nSize=11\r\nColor=0\r\n"), std::string::npos)
        << ini;
}

// The font is given no colour, so its default decides what the sample shows. The dialog is built
// but not run.
TEST_P(PaletteTest, TheFontDialogsSampleReadsInTheFontsDefaultBlack) {
    FontChooser dialog(TFont("Courier", -15), true, true, {}, nullptr);
    QWidget* sample = dialog.findChild<QWidget*>("Sample");
    ASSERT_NE(sample, nullptr);
    EXPECT_GE(ContrastOfRoles(sample), 4.5);
}

// The function turns the case's name into the test's suffix, light or dark, in place of an index.
INSTANTIATE_TEST_SUITE_P(Palettes, PaletteTest, ::testing::ValuesIn(Palettes),
                         [](const auto& test) { return std::string(test.param.Name); });

} // namespace
} // namespace qiva::testing
