// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/HelpFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

namespace platform {
namespace {

using TKind = THelpBlock::TKind;
using TSpanKind = THelpSpan::TKind;

// Every block of a body as one line of plain text, so cases compare with one string.
std::string BodyText(const THelpFile& file, const std::vector<THelpBlock>& body) {
    // The kinds are told apart by marks: "#" before a heading, "-" before and ";" after each
    // bullet, "|" before each cell with ";" after each row, and three backquotes around code.
    std::string out;
    for (const THelpBlock& block : body) {
        // The separator depends on text already being there, so a first block that yields nothing
        // leaves no empty line in front of the next.
        if (!out.empty())
            out += "\n";
        switch (block.Kind) {
        case TKind::Paragraph:
            // A paragraph or heading is read from Texts[0] without a check, so the parser must
            // give such a block at least one text.
            out += file.PlainText(block.Texts[0]);
            break;
        case TKind::Heading:
            out += "#" + file.PlainText(block.Texts[0]);
            break;
        case TKind::Bullets:
            for (const THelpText& item : block.Texts)
                out += "-" + file.PlainText(item) + ";";
            break;
        case TKind::Table:
            for (const auto& row : block.Rows) {
                for (const THelpText& cell : row)
                    out += "|" + file.PlainText(cell);
                out += ";";
            }
            break;
        case TKind::Code:
            // Verbatim is a plain string and not a list of spans, so it goes out as it is, without
            // PlainText.
            out += "```" + block.Verbatim + "```";
            break;
        }
    }
    return out;
}

// A topic that is missing gives "<no topic>" and one without a body gives "", so a case can tell
// the two apart.
std::string TopicText(const THelpFile& file, int context) {
    const THelpTopic* topic = file.FindTopic(context);
    return topic ? BodyText(file, topic->Body) : "<no topic>";
}

// Matches a part of the message, so the tests hold on to the telling words and leave the rest of
// the wording free.
bool HasIssue(const THelpFile& file, const std::string& part) {
    for (const THelpIssue& issue : file.Issues)
        if (issue.Message.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(HelpFile, TopicHeaderGivesContextTitleAndLine) {
    THelpFile file = ParseHelpText("@rem a note\n"
                                   "words before the first topic are the author's\n"
                                   "@topic 20 General information\n"
                                   "Text.\n"
                                   "@topic  42   Edit menu  \n");
    ASSERT_EQ(file.Topics.size(), 2u);
    EXPECT_EQ(file.Topics[0].Context, 20);
    EXPECT_EQ(file.Topics[0].Title, "General information");
    EXPECT_EQ(file.Topics[0].Line, 3);
    EXPECT_EQ(file.Topics[1].Context, 42);
    // The blanks around the number and after the title are dropped.
    EXPECT_EQ(file.Topics[1].Title, "Edit menu");
    EXPECT_TRUE(file.Topics[1].Body.empty());
    EXPECT_EQ(TopicText(file, 20), "Text.");
    EXPECT_FALSE(file.HasIndex);
    EXPECT_TRUE(file.Issues.empty());
}

TEST(HelpFile, BodyMarkupMakesBlocks) {
    struct Case {
        const char* name;
        const char* body;
        const char* text;
    };
    // The expected texts use the marks of BodyText. In the bullets case the indented "more" joins
    // the first item, while the unindented "after" ends the list and starts a paragraph. In the
    // fence case the indent, the double blank, the empty line and the "# " line all survive, and
    // only the line end before the closing fence is dropped. "@@topic 1 x" must stay inside topic
    // 1 and not open another.
    const Case cases[] = {
        {"lines of a paragraph join", "one\n  two  \n\nthree", "one two\nthree"},
        {"heading", "# Saving\nText", "#Saving\nText"},
        {"hash without blank is text", "#1 choice", "#1 choice"},
        {"bullets, indented line continues", "- one\n  more\n* two\nafter",
         "-one more;-two;\nafter"},
        {"dash without text is text", "-\n- ", "- -"},
        {"table rows", "| Add | Ins |\n| Change | Enter |", "|Add|Ins;|Change|Enter;"},
        {"table without outer bars", "|a|b\n|c", "|a|b;|c;"},
        {"fence keeps lines as typed", "```\n  A  B\n\n# not a heading\n```\nafter",
         "```  A  B\n\n# not a heading```\nafter"},
        {"@@ gives a literal @", "@@topic 1 x\n@@", "@topic 1 x @"},
        {"@rem is never shown", "a\n@rem hidden\nb", "a b"},
        {"blank line of tabs ends a paragraph", "a\n\t \nb", "a\nb"},
    };
    // Each body is put under a topic of its own, since words before the first topic belong to no
    // topic and could not be looked up.
    for (const Case& c : cases) {
        THelpFile file = ParseHelpText(std::string("@topic 1 T\n") + c.body + "\n");
        EXPECT_EQ(TopicText(file, 1), c.text) << c.name;
    }
}

// The dash row is not stored; it only sets HeaderRows. Three table lines therefore give two rows,
// and Rows[1] is the "Add" line. Colons among the dashes are accepted.
TEST(HelpFile, DashRowMakesTheRowsAboveItHeadings) {
    THelpFile file = ParseHelpText("@topic 1 T\n| Item | Shortcut |\n|---|:--:|\n| Add | Ins |\n");
    // at() throws when there is no block, which the test framework reports as a failure; plain
    // indexing would be undefined.
    const THelpBlock& table = file.Topics[0].Body.at(0);
    ASSERT_EQ(table.Kind, TKind::Table);
    EXPECT_EQ(table.HeaderRows, 1);
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(file.PlainText(table.Rows[1][1]), "Ins");
}

TEST(HelpFile, InlineMarkupMakesSpans) {
    THelpFile file = ParseHelpText("@topic 7 Seven\n"
                                   "See [[8]], [[ 8 | that one ]], **Ins** and `.qvc`.\n"
                                   "@topic 8 Eight\n");
    const THelpText& text = file.Topics[0].Body.at(0).Texts.at(0);
    // The number is the target context and stays 0 for spans that are not links. A link without a
    // caption keeps an empty text, and blanks around the number and the caption are dropped.
    const THelpText expected = {
        {TSpanKind::Text, "See ", 0},  {TSpanKind::Link, "", 8},
        {TSpanKind::Text, ", ", 0},    {TSpanKind::Link, "that one", 8},
        {TSpanKind::Text, ", ", 0},    {TSpanKind::Strong, "Ins", 0},
        {TSpanKind::Text, " and ", 0}, {TSpanKind::Code, ".qvc", 0},
        {TSpanKind::Text, ".", 0},
    };
    EXPECT_EQ(text, expected);
    // The empty caption is filled with the title of topic 8. That topic stands after the link, so
    // the title cannot be settled while the link's own line is being read.
    EXPECT_EQ(file.PlainText(text), "See Eight, that one, Ins and .qvc.");
    // Two links to topic 8 leave one entry: targets are listed without repeats.
    EXPECT_EQ(file.Topics[0].Links, std::vector<int>{8});
    EXPECT_TRUE(file.Issues.empty());
}

TEST(HelpFile, IndexListsEntriesWithKeywordsAndKeepsOtherLinesAsIntro) {
    THelpFile file = ParseHelpText("@topic 41 File menu\n"
                                   "@topic 42 Edit menu\n"
                                   "@index Contents\n"
                                   "Pick a topic, or see [[41]].\n"
                                   "42: Add, Change , ,Delete\n"
                                   "41:\n"
                                   "4x: not an entry\n");
    ASSERT_TRUE(file.HasIndex);
    EXPECT_EQ(file.Index.Title, "Contents");
    // Only a line that starts with a whole number and a colon is an entry, so "4x:" goes to the
    // intro. Entries keep the order of the file, 42 before 41, and are not sorted.
    ASSERT_EQ(file.Index.Entries.size(), 2u);
    EXPECT_EQ(file.Index.Entries[0].Context, 42);
    // The keywords are split at commas and trimmed, and the empty piece between two commas is
    // dropped: four pieces, three keywords.
    EXPECT_EQ(file.Index.Entries[0].Keywords,
              (std::vector<std::string>{"Add", "Change", "Delete"}));
    EXPECT_EQ(file.Index.Entries[1].Context, 41);
    EXPECT_TRUE(file.Index.Entries[1].Keywords.empty());
    // The entry lines between the two intro lines end the paragraph, so they come out as two
    // blocks and are not joined.
    EXPECT_EQ(BodyText(file, file.Index.Intro),
              "Pick a topic, or see File menu.\n4x: not an entry");
    EXPECT_EQ(file.Index.Links, std::vector<int>{41});
    // The index ends the topic before it.
    EXPECT_EQ(TopicText(file, 42), "");
}

TEST(HelpFile, MalformedLinesStayAsTextAndAreNoted) {
    struct Case {
        const char* name;
        const char* body; // after "@topic 1 T"
        const char* text;
        const char* issue;
    };
    // A slip normally leaves the line as typed and adds an issue. Two cases differ: a link to a
    // missing topic shows "topic 99" in place of its title, and a stray dash row leaves no text at
    // all. The number 99999999999 does not fit in a 32-bit int, so it has to be refused and not
    // wrapped into some other context.
    const Case cases[] = {
        {"topic without number", "@topic Edit menu", "@topic Edit menu", "context number"},
        {"topic without title", "@topic 42", "@topic 42", "context number"},
        {"topic number zero", "@topic 0 Zero", "@topic 0 Zero", "context number"},
        {"topic number too big", "@topic 99999999999 Big", "@topic 99999999999 Big",
         "context number"},
        {"number glued to title", "@topic 42Edit", "@topic 42Edit", "context number"},
        {"unknown directive", "@topics 3 x", "@topics 3 x", "unknown directive"},
        {"link without number", "see [[Edit]]", "see [[Edit]]", "context number"},
        {"link not closed", "see [[42 and on", "see [[42 and on", "not closed"},
        {"link to a missing topic", "see [[99]]", "see topic 99", "no topic 99"},
        {"stray dash row", "|---|", "", "dashes"},
    };
    for (const Case& c : cases) {
        THelpFile file = ParseHelpText(std::string("@topic 1 T\n") + c.body + "\n");
        EXPECT_EQ(TopicText(file, 1), c.text) << c.name;
        EXPECT_TRUE(HasIssue(file, c.issue)) << c.name;
    }
    // Markup that is not closed is text, and no slip worth noting.
    for (const char* body : {"2 ** 3", "a `b", "**"}) {
        // No line end is added here, so these bodies also try a last line that stops at the end of
        // the text.
        THelpFile file = ParseHelpText(std::string("@topic 1 T\n") + body);
        EXPECT_EQ(TopicText(file, 1), body);
        EXPECT_TRUE(file.Issues.empty()) << body;
    }
}

TEST(HelpFile, SlipsCostNoMoreThanTheirOwnTopic) {
    THelpFile file = ParseHelpText("@topic 1 One\n```\nnever closed\n"
                                   "@topic 2 Two\ntwo\n"
                                   "@topic 1 Again\nsecond one\n"
                                   "@index\n@index Later title\n1: one\n");
    // The next "@topic" ends an open fence, otherwise the code block would swallow topic 2.
    // Looking up context 1 gives the first of the two topics with that number, so "second one" is
    // not what is found.
    EXPECT_EQ(TopicText(file, 1), "```never closed```");
    EXPECT_EQ(TopicText(file, 2), "two");
    EXPECT_EQ(file.FindTopic(1)->Title, "One");
    // The first "@index" has no title. The second still opens an index, whose title and entry are
    // taken, and it is noted as well.
    EXPECT_EQ(file.Index.Title, "Later title");
    EXPECT_EQ(file.Index.Entries.size(), 1u);
    EXPECT_TRUE(HasIssue(file, "not closed"));
    EXPECT_TRUE(HasIssue(file, "comes twice"));
    EXPECT_TRUE(HasIssue(file, "second \"@index\""));
}

TEST(HelpFile, LineEndsAndByteOrderMarkDoNotMatter) {
    const std::string lf = "@topic 3 T\na\nb\n\n- c\n@index\n3: k\n";
    // Builds the same text with another line end in place of each LF.
    auto with = [&](const std::string& end) {
        std::string s;
        for (char c : lf)
            s += c == '\n' ? end : std::string(1, c);
        return s;
    };
    for (const std::string& text :
         {lf, with("\r\n"), with("\r"), "\xEF\xBB\xBF" + lf, lf + "\n\n"}) {
        // CR LF has to count as one line end: read as two, it would put a blank line between "a"
        // and "b" and split the paragraph. A byte order mark that was not skipped would hide the
        // first "@topic".
        THelpFile file = ParseHelpText(text);
        EXPECT_EQ(TopicText(file, 3), "a b\n-c;");
        EXPECT_EQ(file.Index.Entries.size(), 1u);
        EXPECT_TRUE(file.Issues.empty());
    }
}

TEST(HelpFile, AnyBytesParseWithoutThrowing) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Pieces of markup bring the parser into its special cases far more often than random bytes
    // would. The NUL is built with a count because a string made from the literal "\0" would be
    // empty.
    const std::string pieces[] = {"@topic ", "@index", "[[",  "]]", "|",
                                  "**",      "`",      "```", "- ", "# ",
                                  "\n",      "\r",     "12",  ":",  std::string(1, '\0')};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // About two draws in three take a piece of markup, the others a single byte of any value.
        // The condition is drawn before the chosen side, so the sequence does not depend on the
        // order of evaluation.
        for (int i = 0; i < 60; ++i)
            text += random() % 3 ? pieces[random() % std::size(pieces)]
                                 : std::string(1, char(random() % 256));
        EXPECT_NO_THROW(ParseHelpText(text));
    }
}

TEST(HelpFile, ReadingReportsAnUnreadableFileByItsResult) {
    namespace fs = std::filesystem;
    // The process number keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("help_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // it is read.
    std::ofstream(dir / "QIVA.HLP", std::ios::binary) << "@topic 20 General\nHello.\n";

    std::optional<THelpFile> good = ReadHelpFile((dir / "QIVA.HLP").string());
    ASSERT_TRUE(good);
    EXPECT_EQ(TopicText(*good, 20), "Hello.");
    EXPECT_FALSE(ReadHelpFile((dir / "MISSING.HLP").string()));
    // On Linux a directory can be opened for reading and only the read itself fails, so a check of
    // the opening alone would let this through.
    EXPECT_FALSE(ReadHelpFile(dir.string()));
    EXPECT_FALSE(ReadHelpFile(""));
    fs::remove_all(dir);
}

class ProgramHelpFile : public ::testing::Test {
protected:
    // The file is read once and shared by the tests of this suite, which only look at it. Each
    // test must first assert that file_ holds a value, because Row and the loops dereference it
    // without a check.
    static void SetUpTestSuite() { file_ = ReadHelpFile(QIVA_HELP_SOURCE); }
    static std::optional<THelpFile> file_;

    // The cells of the first table row in the topic whose first cell is caption.
    static std::vector<std::string> Row(int context, const std::string& caption) {
        // Looks through the rows of every block, so a topic may hold several tables. The result
        // includes the caption as cell 0; it is empty when the topic or the caption is missing, so
        // callers check the size before they index.
        const THelpTopic* topic = file_->FindTopic(context);
        if (topic)
            for (const THelpBlock& block : topic->Body)
                for (const auto& row : block.Rows)
                    if (!row.empty() && file_->PlainText(row[0]) == caption) {
                        std::vector<std::string> cells;
                        for (const THelpText& cell : row)
                            cells.push_back(file_->PlainText(cell));
                        return cells;
                    }
        return {};
    }
};

std::optional<THelpFile> ProgramHelpFile::file_;

TEST_F(ProgramHelpFile, HoldsEveryTopicTheProgramAsksFor) {
    ASSERT_TRUE(file_) << QIVA_HELP_SOURCE;
    for (int context : {20, 30, 40, 41, 42, 43, 44, 45, 60}) {
        const THelpTopic* topic = file_->FindTopic(context);
        ASSERT_NE(topic, nullptr) << context;
        // At least three blocks, so a topic that is only a title and a line or two of text does
        // not pass.
        EXPECT_GE(topic->Body.size(), 3u) << context;
    }
    EXPECT_EQ(file_->FindTopic(20)->Title, "General information");
    EXPECT_EQ(file_->FindTopic(30)->Title, "Main datafile");
    EXPECT_EQ(file_->FindTopic(40)->Title, "Group datafile");
}

TEST_F(ProgramHelpFile, HasNoSlipsAndAnIndexOfEveryTopic) {
    ASSERT_TRUE(file_);
    // Each slip becomes a failure of its own with its line, so one run lists them all and does not
    // stop at the first.
    for (const THelpIssue& issue : file_->Issues)
        ADD_FAILURE() << "line " << issue.Line << ": " << issue.Message;
    ASSERT_TRUE(file_->HasIndex);
    // Collected to check the other direction too: the loop over the entries proves that each leads
    // to a topic, the loop over the topics that each is listed.
    std::vector<int> indexed;
    for (const THelpIndexEntry& entry : file_->Index.Entries) {
        EXPECT_NE(file_->FindTopic(entry.Context), nullptr) << entry.Context;
        EXPECT_FALSE(entry.Keywords.empty()) << entry.Context;
        indexed.push_back(entry.Context);
    }
    for (const THelpTopic& topic : file_->Topics)
        EXPECT_TRUE(std::find(indexed.begin(), indexed.end(), topic.Context) != indexed.end())
            << "topic " << topic.Context << " is missing from the index";
}

TEST_F(ProgramHelpFile, MenuTopicsNameEveryItemWithItsShortcut) {
    ASSERT_TRUE(file_);
    struct Item {
        int context;
        const char* caption;
        const char* shortcut;
    };
    // An empty shortcut means that the cell must be there and be empty; a row that leaves it out
    // would have too few cells.
    const Item items[] = {
        {41, "New > Dos name catalog", ""},
        {41, "New > Long name catalog", ""},
        {41, "Open...", "F3"},
        {41, "Save", "F2"},
        {41, "Save as...", ""},
        {41, "Exit", "Alt+X"},
        {42, "Add", "Ins"},
        {42, "Change", "Enter"},
        {42, "Delete", "Del"},
        {42, "Group list", "F4"},
        {43, "Find name...", "Ctrl+F"},
        {43, "Find group...", "Ctrl+G"},
        {43, "Find text...", "Ctrl+T"},
        {43, "Find again", "Ctrl+A"},
        {44, "Group order", "Ctrl+O"},
        {44, "Tool bar", ""},
        {44, "Header", ""},
        {44, "Status bar", ""},
        {44, "Hints", ""},
        {44, "Save position", ""},
        {44, "Font...", ""},
        {45, "Index", "F1"},
        {45, "General information", ""},
        {45, "Main datafile", ""},
        {45, "Group datafile", ""},
        {45, "About...", ""},
    };
    for (const Item& item : items) {
        std::vector<std::string> row = Row(item.context, item.caption);
        // This has to be an ASSERT: the next lines read row[1] and row[2], which do not exist when
        // the caption was not found.
        ASSERT_GE(row.size(), 3u) << item.context << " " << item.caption;
        EXPECT_EQ(row[1], item.shortcut) << item.caption;
        // Caption and shortcut alone are not enough: the third cell needs at least 11 bytes of
        // description.
        EXPECT_GT(row[2].size(), 10u) << item.caption << " needs a word on what it does";
    }
}

} // namespace
} // namespace platform
