// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QivaGlob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace qiva;

namespace {

// Checks the column layout of both catalog kinds, then the lines that are built, read, reordered
// and converted with it, and last the path functions that pick the kind by extension. MakeLine and
// the Line functions follow program-wide state: the layout and the bound settings. The fixture
// therefore resets that state around each test, and Use binds the test's settings before it sets
// the kind. Layout positions count from 1, while the string offsets in the tests count from 0. The
// order conversions follow the kind but not the current order, and ConvertLine depends on neither.
std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

// Running through the alphabet makes a cut or shifted text differ from the expected one, which a
// run of one letter could hide.
std::string Letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(char('a' + i % 26));
    return s;
}

// Keeps each listener call as text in the order it came, so that a test can compare the whole
// sequence, missing and extra calls included.
class Recorder : public TLayoutListener {
public:
    void FileDialogDefaults(const std::string& ext, int filterIndex) override {
        calls.push_back("defaults " + ext + " " + std::to_string(filterIndex));
    }
    void HeaderCaption(const std::string& caption) override {
        calls.push_back("header " + caption);
    }
    std::vector<std::string> calls;
};

// Each heading word is padded to its column width plus one separator. In the long layout Filename
// has 8 letters and 33 blanks, 41 in all, which puts Group at position 42.
const std::string DosFnmHeader = "Filename Group    Description";
const std::string DosGrpHeader = "Group    Filename Description";
const std::string LongFnmHeader = "Filename" + Blanks(33) + "Group" + Blanks(4) + "Description";
const std::string LongGrpHeader = "Group" + Blanks(4) + "Filename" + Blanks(33) + "Description";

// The layout is program-wide state: every test starts from it unset and leaves it so.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // The settings must be unbound before the defaults are written: BoundSettings() then means the
    // layout's own record and not the one a test bound. Dropping the listener and the binding also
    // leaves no pointer to the fixture's members, which end with the test.
    static void Reset() {
        Layout = TLayout{};
        SetLayoutListener(nullptr);
        BindSettings(nullptr);
        BoundSettings() = DefaultSettings;
    }

    // The order is written straight into the record, so that the one SetCatType call applies kind
    // and order together. Going through SetByGroup instead would send the listener a second
    // header.
    void Use(std::uint8_t kind, bool byGroup) {
        settings.ByGroup = byGroup;
        BindSettings(&settings);
        SetCatType(kind);
    }

    TSettings settings;
    Recorder recorder;
};

// The worked entries, built in both kinds and both orders.
struct LineCase {
    const char* name;
    std::uint8_t kind;
    bool byGroup;
    std::string fnm, grp, dsc;
    std::string line;
};

// This name has 22 characters, so 19 blanks fill its 40 columns and the separator. It is also
// longer than 8, which makes it show the cut to the DOS width.
const std::string AnnualName = "Annual report 1999.doc";

// The description starts at offset 18 in DOS lines (8 + 1 + 8 + 1) and at 50 in long ones (40 + 1
// + 8 + 1). Blanks at the end of a description are dropped, but those that fill the columns stay,
// so a DOS line without a description still has 18 characters. Names and groups are cut to their
// widths and keep their case and leading blanks.
const LineCase LineCases[] = {
    {"dos, by name", ctDos, false, "README", "DOCS", "Read me first",
     "README   DOCS     Read me first"},
    {"dos, by group", ctDos, true, "README", "DOCS", "Read me first",
     "DOCS     README   Read me first"},
    {"dos, no description", ctDos, false, "README", "DOCS", "", "README   DOCS     "},
    {"dos, no description, by group", ctDos, true, "README", "DOCS", "", "DOCS     README   "},
    {"dos, no group", ctDos, false, "README", "", "Text", "README" + Blanks(12) + "Text"},
    {"dos, no group, by group", ctDos, true, "README", "", "Text", Blanks(9) + "README   Text"},
    {"dos, name cut to 8", ctDos, false, "SETUPPROGRAM", "X", "d", "SETUPPRO X        d"},
    {"dos, group cut to 8", ctDos, false, "A", "DOCUMENTS", "d", "A        DOCUMENT d"},
    {"dos, case and leading blanks kept", ctDos, false, " readme", " docs", "  two  words  ",
     " readme   docs    " + std::string("  two  words")},
    {"long, by name", ctLong, false, AnnualName, "DOCS", "Board copy",
     AnnualName + Blanks(19) + "DOCS     Board copy"},
    {"long, by group", ctLong, true, AnnualName, "DOCS", "Board copy",
     "DOCS     " + AnnualName + Blanks(19) + "Board copy"},
    {"long, no description", ctLong, false, "a", "g", "", "a" + Blanks(40) + "g" + Blanks(8)},
    {"long, name cut to 40", ctLong, true, Letters(45), "G", "d", "G        " + Letters(40) + " d"},
};

} // namespace

TEST_F(LayoutTest, KindsSetWidthsAndPositions) {
    // The expected values are three widths, three sets of start positions for name, group and
    // description, and the two headings. The middle set is for group order. For the long kind in
    // name order the group starts at 1 + 40 + 1 = 42 and the description at 42 + 8 + 1 = 51.
    struct Case {
        std::uint8_t kind;
        TLayout want;
    } cases[] = {
        {ctDos, {8, 8, 200, 1, 10, 19, 10, 1, 19, 1, 10, 19, DosFnmHeader, DosGrpHeader}},
        {ctLong, {40, 8, 200, 1, 42, 51, 10, 1, 51, 1, 42, 51, LongFnmHeader, LongGrpHeader}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Use(c.kind, false);
        EXPECT_EQ(Layout, c.want);
        EXPECT_EQ(settings.CatType, c.kind);

        // SetByGroup stores the flag in the bound settings and moves the current positions to
        // those for group order.
        SetByGroup(true);
        EXPECT_TRUE(settings.ByGroup);
        EXPECT_EQ(Layout.FnmPos, c.want.FnmPosByGrp);
        EXPECT_EQ(Layout.GrpPos, c.want.GrpPosByGrp);
        EXPECT_EQ(Layout.DscPos, c.want.DscPosByGrp);
        SetByGroup(false);
        EXPECT_FALSE(settings.ByGroup);
        // Comparing the whole layout shows that switching there and back leaves nothing behind.
        EXPECT_EQ(Layout, c.want);
    }
}

TEST_F(LayoutTest, HeaderWordsStandAboveTheirColumns) {
    struct Case {
        std::uint8_t kind;
        bool byGroup;
        std::size_t length, filenameAt, groupAt, descriptionAt;
    } cases[] = {
        {ctDos, false, 29, 1, 10, 19},
        {ctDos, true, 29, 10, 1, 19},
        {ctLong, false, 61, 1, 42, 51},
        {ctLong, true, 61, 10, 1, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind) * 2 + c.byGroup);
        // Both headings are filled in whichever order is current, so name order will do for
        // reading either of them.
        Use(c.kind, false);
        const std::string& header = c.byGroup ? Layout.GrpOrderHeader : Layout.FnmOrderHeader;
        // The length is the description's offset plus the 11 letters of Description: 18 + 11 = 29,
        // or 50 + 11 = 61.
        EXPECT_EQ(header.size(), c.length);
        // find counts from 0 and the layout from 1, hence the added 1.
        EXPECT_EQ(header.find("Filename") + 1, c.filenameAt);
        EXPECT_EQ(header.find("Group") + 1, c.groupAt);
        EXPECT_EQ(header.find("Description") + 1, c.descriptionAt);
    }
}

TEST_F(LayoutTest, ListenerHearsDialogDefaultsThenTheHeader) {
    struct Case {
        std::uint8_t kind;
        bool byGroup;
        std::vector<std::string> calls;
    } cases[] = {
        {ctDos, false, {"defaults qvc 1", "header " + DosFnmHeader}},
        {ctDos, true, {"defaults qvc 1", "header " + DosGrpHeader}},
        {ctLong, false, {"defaults qve 2", "header " + LongFnmHeader}},
        {ctLong, true, {"defaults qve 2", "header " + LongGrpHeader}},
    };
    SetLayoutListener(&recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind) * 2 + c.byGroup);
        // Cleared before Use, so that each case sees just the two calls of its own SetCatType.
        recorder.calls.clear();
        Use(c.kind, c.byGroup);
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

TEST_F(LayoutTest, SetByGroupTellsOnlyTheHeader) {
    Use(ctLong, false);
    // Set after Use, so the calls made while choosing the kind are not recorded.
    SetLayoutListener(&recorder);
    SetByGroup(true);
    SetByGroup(false);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"header " + LongGrpHeader, "header " + LongFnmHeader}));
}

TEST_F(LayoutTest, UnknownKindIsStoredButChangesNoLayout) {
    Use(ctLong, false);
    const TLayout before = Layout;
    SetLayoutListener(&recorder);
    settings.ByGroup = true; // re-applied by the call below

    // No layout belongs to kind 2, so widths, headings and dialog defaults stay as the long kind
    // left them. The display order is still applied again, which is why a header call arrives
    // without a defaults call before it.
    SetCatType(2);

    EXPECT_EQ(settings.CatType, 2);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"header " + LongGrpHeader});
    // Only the three current positions may differ from the layout before the call.
    TLayout want = before;
    want.FnmPos = before.FnmPosByGrp;
    want.GrpPos = before.GrpPosByGrp;
    want.DscPos = before.DscPosByGrp;
    EXPECT_EQ(Layout, want);
}

TEST_F(LayoutTest, WithoutListenerStateStillChanges) {
    Use(ctLong, true);
    EXPECT_EQ(Layout.FnmLen, 40);
    EXPECT_EQ(Layout.FnmPos, 10);
    EXPECT_EQ(settings.CatType, ctLong);
}

TEST_F(LayoutTest, RoutinesWorkOnTheBoundSettings) {
    TSettings other;
    other.ByGroup = true;
    BindSettings(&other);
    SetCatType(ctLong);
    EXPECT_EQ(&BoundSettings(), &other);
    EXPECT_EQ(other.CatType, ctLong);
    // The 40 blanks after N are the 39 that fill its column and the separator.
    EXPECT_EQ(MakeLine("N", "G", "D"), "G        N" + Blanks(40) + "D");

    // Unbinding falls back to the layout's own record, which the call above left alone.
    BindSettings(nullptr);
    EXPECT_NE(&BoundSettings(), &other);
    EXPECT_EQ(BoundSettings().CatType, ctDos);
    EXPECT_FALSE(BoundSettings().ByGroup);
}

TEST_F(LayoutTest, MakeLineBuildsTheWorkedEntries) {
    for (const LineCase& c : LineCases) {
        SCOPED_TRACE(c.name);
        Use(c.kind, c.byGroup);
        EXPECT_EQ(MakeLine(c.fnm, c.grp, c.dsc), c.line);
    }
    Use(ctDos, false);
    // 18 characters up to the description and 13 in it; for the long line below, 50 and 10 make
    // 60.
    EXPECT_EQ(MakeLine("README", "DOCS", "Read me first").size(), 31u);
    Use(ctLong, false);
    const std::string annual = MakeLine(AnnualName, "DOCS", "Board copy");
    EXPECT_EQ(annual.size(), 60u);
    EXPECT_EQ(annual.find("DOCS"), 41u);
    EXPECT_EQ(annual.find("Board copy"), 50u);
}

TEST_F(LayoutTest, MakeLineKeepsTheFirst255Bytes) {
    struct Case {
        std::uint8_t kind;
        bool byGroup;
        std::size_t dscAt;
    } cases[] = {{ctDos, false, 18}, {ctDos, true, 18}, {ctLong, false, 50}, {ctLong, true, 50}};
    // 250 letters are more than either kind has room for: 255 - 18 = 237 fit in a DOS line and 255
    // - 50 = 205 in a long one.
    const std::string dsc = Letters(250);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind) * 2 + c.byGroup);
        Use(c.kind, c.byGroup);
        const std::string line = MakeLine("N", "G", dsc);
        ASSERT_EQ(line.size(), 255u);
        // The description is not cut to 200: the line holds as much as fits.
        EXPECT_EQ(line.substr(c.dscAt), dsc.substr(0, 255 - c.dscAt));
    }
}

TEST_F(LayoutTest, FieldsComeBackOut) {
    for (const LineCase& c : LineCases) {
        SCOPED_TRACE(c.name);
        Use(c.kind, c.byGroup);
        const std::size_t fnmLen = c.kind == ctDos ? 8 : 40;
        // The expected name is worked out from the input as a line gives it back: cut to the
        // column, without blanks at the end, and in upper case for DOS. Leading blanks survive, so
        // " readme" is read as " README".
        std::string fnm = c.fnm.substr(0, fnmLen);
        while (!fnm.empty() && fnm.back() == ' ')
            fnm.pop_back();
        // MakeLine stores the name in the case given; it is LineFnm that raises it for the DOS
        // kind. The group keeps its case in both kinds.
        if (c.kind == ctDos)
            for (char& ch : fnm)
                ch = char(std::toupper((unsigned char)ch));
        std::string dsc = c.dsc;
        while (!dsc.empty() && dsc.back() == ' ')
            dsc.pop_back();
        EXPECT_EQ(LineFnm(c.line), fnm);
        EXPECT_EQ(LineGrp(c.line), c.grp.substr(0, 8));
        EXPECT_EQ(LineDsc(c.line), dsc);
    }
}

TEST_F(LayoutTest, NameCaseFollowsTheKind) {
    struct Case {
        std::uint8_t kind;
        std::string line, fnm;
    } cases[] = {
        {ctDos, "readme   docs     x", "README"},
        {ctLong, "readme" + Blanks(35) + "docs     x", "readme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Use(c.kind, false);
        EXPECT_EQ(LineFnm(c.line), c.fnm);
        EXPECT_EQ(LineGrp(c.line), "docs");
    }
}

TEST_F(LayoutTest, DescriptionReadsAtMost200) {
    // Long enough for both kinds: a DOS line holds all 230 letters and a long line the first 205,
    // so the limit of 200 is what cuts the reading in each.
    const std::string dsc = Letters(230);
    for (std::uint8_t kind : {ctDos, ctLong}) {
        SCOPED_TRACE(int(kind));
        Use(kind, false);
        const std::string byName = MakeLine("N", "G", dsc);
        EXPECT_EQ(LineDsc(byName), dsc.substr(0, 200));

        // A change of order keeps only those 200, there and back.
        const std::string byGroup = FnmToGrpOrder(byName);
        // LineDsc and MakeLine go by the current order, so it has to match the line they are
        // given; the conversions themselves do not need it.
        SetByGroup(true);
        EXPECT_EQ(LineDsc(byGroup), dsc.substr(0, 200));
        EXPECT_EQ(byGroup, MakeLine("N", "G", dsc.substr(0, 200)));
        SetByGroup(false);
        EXPECT_EQ(GrpToFnmOrder(byGroup), MakeLine("N", "G", dsc.substr(0, 200)));
    }
}

TEST_F(LayoutTest, ShortLinesGiveShortFields) {
    Use(ctDos, false);
    EXPECT_EQ(LineFnm("readme"), "README");
    EXPECT_EQ(LineGrp("readme"), "");
    EXPECT_EQ(LineDsc("readme"), "");
    // A field that ends early gives what is there, and one that starts past the end gives an empty
    // string, so short lines need no padding before they are read.
    EXPECT_EQ(LineGrp("readme   do"), "do");
    EXPECT_EQ(LineFnm(""), "");
}

TEST_F(LayoutTest, OrderConversionsSwapTheColumns) {
    for (const LineCase& byName : LineCases) {
        // Only rows in name order serve as input; their counterpart in group order is built below
        // from the same fields.
        if (byName.byGroup)
            continue;
        SCOPED_TRACE(byName.name);
        // The conversions ignore the current order.
        for (bool order : {false, true}) {
            Use(byName.kind, order);
            // MakeLine takes the order from this flag, so setting it is enough to build the
            // expected line. The order under test is put back before the conversions run.
            settings.ByGroup = true;
            const std::string byGroup = MakeLine(byName.fnm, byName.grp, byName.dsc);
            settings.ByGroup = order;
            EXPECT_EQ(FnmToGrpOrder(byName.line), byGroup);
            EXPECT_EQ(GrpToFnmOrder(byGroup), byName.line);
        }
    }
}

TEST_F(LayoutTest, OrderConversionsStayWithin255) {
    Use(ctDos, false);
    // 237 of the 300 letters fit in the line. The conversion keeps 200 of them, which gives 18 +
    // 200 = 218 characters.
    const std::string full = MakeLine("N", "G", Letters(300));
    ASSERT_EQ(full.size(), 255u);
    EXPECT_EQ(FnmToGrpOrder(full), "G        N        " + Letters(200));
    // The line is in name order, so here it is read with its columns exchanged; only the length is
    // of interest.
    EXPECT_EQ(GrpToFnmOrder(full).size(), 218u);
}

// A catalog whose trailing blanks an editor stripped: lines without a description end
// before their second separator, and their fields must not slide into the next column.
TEST_F(LayoutTest, ShortLinesKeepTheirColumnsThroughTheOrderConversions) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        bool fromGroup;
        std::string line, want;
    } cases[] = {
        {"dos, group cut short", ctDos, false, "README   DOCS", "DOCS     README   "},
        {"dos, name alone", ctDos, false, "SETUP", Blanks(9) + "SETUP    "},
        {"dos, name and its blanks", ctDos, false, "readme   ", Blanks(9) + "readme   "},
        {"dos, nothing", ctDos, false, "", Blanks(18)},
        {"dos, group order, name cut short", ctDos, true, "DOCS     README", "README   DOCS     "},
        {"dos, group order, group alone", ctDos, true, "docs", Blanks(9) + "docs     "},
        {"long, group cut short", ctLong, false, AnnualName + Blanks(19) + "DOCS",
         "DOCS     " + AnnualName + Blanks(19)},
        {"long, name alone", ctLong, false, AnnualName, Blanks(9) + AnnualName + Blanks(19)},
        {"long, group order, name cut short", ctLong, true, "DOCS     " + AnnualName,
         AnnualName + Blanks(19) + "DOCS     "},
        // A line that reaches its second separator is taken as it stands.
        {"dos, complete", ctDos, false, "README   DOCS     ", "DOCS     README   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conversions do not need the order, but LineFnm below does, and the line that comes
        // back is in the order it started from.
        Use(c.kind, c.fromGroup);
        const std::string there = c.fromGroup ? GrpToFnmOrder(c.line) : FnmToGrpOrder(c.line);
        EXPECT_EQ(there, c.want);
        // Back again, the line comes as the program would have made it.
        const std::string back = c.fromGroup ? FnmToGrpOrder(there) : GrpToFnmOrder(there);
        std::string padded = c.line;
        // 18 and 50 are the lengths up to and including the second separator. SETUP thus comes
        // back with 13 blanks after it, while a line that is already longer is left uncut, since
        // max keeps its size.
        padded.resize(std::max<std::size_t>(padded.size(), c.kind == ctDos ? 18 : 50), ' ');
        EXPECT_EQ(back, padded);
        EXPECT_EQ(LineFnm(back), LineFnm(padded));
    }
}

TEST_F(LayoutTest, ShortLinesKeepTheirColumnsThroughTheKindConversion) {
    struct Case {
        const char* name;
        std::string line;
        std::uint8_t target;
        std::string want;
    } cases[] = {
        {"dos to long, group cut short", "README   DOCS", ctLong,
         "README" + Blanks(35) + "DOCS" + Blanks(5)},
        {"dos to long, name alone", "SETUP", ctLong, "SETUP" + Blanks(45)},
        {"dos to long, nothing", "", ctLong, Blanks(50)},
        {"long to dos, group cut short", AnnualName + Blanks(19) + "DOCS", ctDos,
         "ANNUAL R DOCS" + Blanks(5)},
        {"long to dos, name alone", AnnualName, ctDos, "ANNUAL R" + Blanks(10)},
        {"long to dos, a name of 8", "setup.ex", ctDos, "SETUP.EX" + Blanks(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the target is passed, and the line is read as being of the other kind. A short line
        // is filled out to its columns first, so an empty one becomes 50 blanks in the long kind.
        EXPECT_EQ(ConvertLine(c.line, c.target), c.want);
    }
}

TEST_F(LayoutTest, ConvertLineBetweenKinds) {
    // The name column differs by 32 characters between the kinds, so a DOS line grows by 32 and
    // may pass the limit of 255. With 18 + 205 = 223 characters it just fits; with 237 letters of
    // description the last 32 are lost. The other way the line shrinks and the description is kept
    // whole, but the name is cut to 8 characters and put in upper case.
    struct Case {
        const char* name;
        std::string line;
        std::uint8_t target;
        std::string want;
    } cases[] = {
        {"long to dos", AnnualName + Blanks(19) + "DOCS     Board copy", ctDos,
         "ANNUAL R DOCS     Board copy"},
        {"dos to long", "README   DOCS     Read me first", ctLong,
         "README" + Blanks(35) + "DOCS     Read me first"},
        {"dos to long keeps case", "readme   docs     x", ctLong,
         "readme" + Blanks(35) + "docs     x"},
        {"long to dos, no description", "a" + Blanks(40) + "g" + Blanks(8), ctDos,
         "A        g        "},
        {"dos to long, 223 bytes lose nothing", "N        G        " + Letters(205), ctLong,
         "N" + Blanks(40) + "G        " + Letters(205)},
        {"dos to long, the end goes first", "N        G        " + Letters(237), ctLong,
         "N" + Blanks(40) + "G        " + Letters(205)},
        {"long to dos of a full line", Letters(40) + " G        " + Letters(205), ctDos,
         "ABCDEFGH G        " + Letters(205)},
    };
    // It uses fixed positions: the layout state, unset or of either kind, plays no part.
    for (int state = -1; state <= 1; ++state) {
        // The pass with -1 skips Use and runs on the layout as Reset left it.
        if (state >= 0)
            Use(std::uint8_t(state), state == 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", layout " + std::to_string(state));
            EXPECT_EQ(ConvertLine(c.line, c.target), c.want);
        }
    }
    // 60 characters less the 32 by which the name column narrows; the line below goes the other
    // way, from 31 to 63.
    EXPECT_EQ(ConvertLine(cases[0].line, ctDos).size(), 60u - 32u);
    EXPECT_EQ(ConvertLine(cases[1].line, ctLong).size(), 63u);
}

TEST_F(LayoutTest, ConvertedLinesReadBackInTheOtherKind) {
    Use(ctDos, false);
    const std::string dos = MakeLine("README", "DOCS", "Read me first");
    // The switch is for MakeLine, LineGrp and LineDsc, which must read the converted line by the
    // long columns.
    Use(ctLong, false);
    const std::string lng = ConvertLine(dos, ctLong);
    EXPECT_EQ(lng, MakeLine("README", "DOCS", "Read me first"));
    EXPECT_EQ(LineGrp(lng), "DOCS");
    EXPECT_EQ(LineDsc(lng), "Read me first");
    Use(ctDos, false);
    // The round trip is exact because README fits in 8 characters and is already in upper case.
    EXPECT_EQ(ConvertLine(lng, ctDos), dos);
}

TEST(CatalogPaths, KindAndExtension) {
    // The extension runs from the last dot of the last path part, and a slash, a backslash or a
    // colon ends a part. So dir.qve/cat has none and gets .qvg added, while cat.qve.bak loses only
    // .bak. The kind is long for .qve in any case and DOS for everything else. A name that is only
    // an extension counts as one here: dir/.qve becomes dir/.qvg.
    struct Case {
        std::string path, extension;
        std::uint8_t kind;
        std::string groupFile;
    } cases[] = {
        {"cat.qve", ".qve", ctLong, "cat.qvg"},
        {"/home/u/CAT.QVE", ".QVE", ctLong, "/home/u/CAT.qvg"},
        {"C:\\DATA\\cat.QvE", ".QvE", ctLong, "C:\\DATA\\cat.qvg"},
        {"c:cat.qve", ".qve", ctLong, "c:cat.qvg"},
        {"cat.qvc", ".qvc", ctDos, "cat.qvg"},
        {"cat.txt", ".txt", ctDos, "cat.qvg"},
        {"cat", "", ctDos, "cat.qvg"},
        {"cat.qve.bak", ".bak", ctDos, "cat.qve.qvg"},
        {"cat.qvex", ".qvex", ctDos, "cat.qvg"},
        {"dir.qve/cat", "", ctDos, "dir.qve/cat.qvg"},
        {"dir.qve\\cat", "", ctDos, "dir.qve\\cat.qvg"},
        {"a.b:cat", "", ctDos, "a.b:cat.qvg"},
        {"dir/.qve", ".qve", ctLong, "dir/.qvg"},
        {"", "", ctDos, ".qvg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The extension comes back with its dot and in the case the path has; only the choice of
        // kind ignores case.
        EXPECT_EQ(PathExtension(c.path), c.extension);
        EXPECT_EQ(CatTypeOfPath(c.path), c.kind);
        EXPECT_EQ(ChangePathExtension(c.path, ".qvg"), c.groupFile);
    }
}
