// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/HelpFile.h"

#include "platform/base/FileErrors.h"
#include "platform/base/ReadFile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace platform {

namespace {

// Turns the marked-up text of a help file into topics, an index and a list of issues. A TParser
// walks the text once, line by line: directives pick the section, and other lines build up one
// open block at a time, which Flush moves into the current topic's body or the index introduction.
// Inline markup becomes spans as each line is read, while link targets are noted with their line
// numbers. They are compared with the topics only after the last line, so a link may point
// forward. ReadHelpFile puts loading in front of this and turns file errors into words.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A line shorter than the prefix is simply unequal, because substr cuts the count at the end of
// the view.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A context number: digits only, 1 or more, and one that fits an int.
std::optional<int> ParseContext(std::string_view s) {
    if (s.empty())
        return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9')
            return std::nullopt;
    int value = 0;
    // from_chars works on the view without a terminating NUL and reports a number too large for an
    // int through ec. "007" gives 7, while "0" passes the digit loop and is refused by value < 1.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 1)
        return std::nullopt;
    return value;
}

// A directive word stands alone or is followed by a blank: "@topics" is not "@topic".
bool IsDirective(std::string_view line, std::string_view word) {
    // The size comparison comes first, so that word.size() is a valid index when the character
    // after the word is looked at.
    return StartsWith(line, word) && (line.size() == word.size() || IsSpace(line[word.size()]));
}

// Keeps two rules for the texts built here: no empty Text span, and no two Text spans side by
// side. Other kinds are added even when their text is empty, since a link without words is shown
// by its target's title.
void AppendSpan(THelpText& text, THelpSpan span) {
    if (span.Kind == THelpSpan::TKind::Text) {
        if (span.Text.empty())
            return;
        if (!text.empty() && text.back().Kind == THelpSpan::TKind::Text) {
            text.back().Text += span.Text;
            return;
        }
    }
    text.push_back(std::move(span));
}

// Goes through AppendSpan so that the seam merges too: "a" followed by the spans " " and "b" ends
// as the single Text span "a b".
void AppendText(THelpText& to, const THelpText& more) {
    for (const THelpSpan& span : more)
        AppendSpan(to, span);
}

// A link target with the line it was read on. The Links lists hold only contexts, so this is where
// Check gets the line for its message.
struct TLinkUse {
    int Context;
    int Line;
};

// An instance serves for one text: Run moves the result out, and the line counter is not reset. A
// block is open only once a section has begun, because Line drops everything before that.
class TParser {
public:
    THelpFile Run(std::string_view text);

private:
    enum class TSection { None, Topic, Index };
    // Headings have no state here, since a heading is complete within its one line.
    enum class TOpen { None, Paragraph, Bullets, Table, Code };

    THelpFile file_;
    TSection section_ = TSection::None;
    TOpen open_ = TOpen::None;
    // The block being built; it belongs to the result only after Flush, and counts only while
    // open_ is not None.
    THelpBlock block_;
    int line_ = 0;
    // Lines put into the open fence so far. An empty Verbatim could not tell "no line yet" from
    // "one blank line".
    int codeLines_ = 0;
    std::vector<TLinkUse> linkUses_;

    // Stamps the line now being read. Check runs after the last line, so it adds its issues with
    // stored line numbers instead.
    void Issue(std::string message) { file_.Issues.push_back({line_, std::move(message)}); }
    // The destination follows section_ and the last topic, so an open block must be flushed before
    // either changes. Before the first section there may be no topic for back() to return.
    std::vector<THelpBlock>& Blocks() {
        return section_ == TSection::Index ? file_.Index.Intro : file_.Topics.back().Body;
    }
    std::vector<int>& Links() {
        return section_ == TSection::Index ? file_.Index.Links : file_.Topics.back().Links;
    }

    void Line(std::string_view line);
    // True when the line is used up. False hands it on as code or body text, even if an issue was
    // noted for it.
    bool Directive(std::string_view line);
    void BodyLine(std::string_view line);
    void TextLine(std::string_view line);
    void TableRow(std::string_view line);
    bool IndexEntry(std::string_view line);
    void Open(TOpen kind, THelpBlock::TKind blockKind);
    void Flush();
    THelpText Inline(std::string_view s);
    void Check();
};

THelpFile TParser::Run(std::string_view text) {
    // A byte order mark left in place would hide an "@" at the very start, and the first directive
    // would be dropped as a comment.
    if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        ++line_;
        Line(text.substr(pos, end - pos));
        pos = end;
        // CR LF counts as one line end, a lone CR or LF as one each, so "a\r\n\r\nb" is three
        // lines and line_ agrees with what an editor shows.
        if (pos < text.size())
            pos += text.substr(pos, 2) == "\r\n" ? 2u : 1u;
    }
    // The last block has no blank line or new section after it to close it.
    Flush();
    Check();
    return std::move(file_);
}

void TParser::Line(std::string_view line) {
    // A new section ends even an open fence, so a forgotten ``` costs one topic at most.
    if (StartsWith(line, "@") && Directive(line))
        return;
    if (section_ == TSection::None)
        return;
    if (open_ == TOpen::Code) {
        // The closing fence may be indented, and whatever follows the backticks on that line is
        // dropped.
        if (StartsWith(Trim(line), "```")) {
            Flush();
            return;
        }
        if (StartsWith(line, "@@"))
            line.remove_prefix(1);
        // The separator goes before each line but the first, so the lines "a", "" and "b" give
        // "a\n\nb" with no line end after the last.
        if (codeLines_++ > 0)
            block_.Verbatim += '\n';
        block_.Verbatim += line;
        return;
    }
    BodyLine(line);
}

bool TParser::Directive(std::string_view line) {
    if (StartsWith(line, "@@"))
        return false;
    if (IsDirective(line, "@topic")) {
        // 6 is the length of "@topic". For "@topic 42 Edit menu" gap stops at 2, which leaves 42
        // as the context and "Edit menu" as the title.
        std::string_view rest = TrimLeft(line.substr(6));
        std::size_t gap = 0;
        while (gap < rest.size() && !IsSpace(rest[gap]))
            ++gap;
        std::optional<int> context = ParseContext(rest.substr(0, gap));
        std::string_view title = Trim(rest.substr(gap));
        if (!context || title.empty()) {
            Issue("\"@topic\" needs a context number and a title");
            return false;
        }
        if (open_ == TOpen::Code)
            Issue("a ``` block is not closed before the next topic");
        // Must come before section_ and Topics change, or the open block would land in the new
        // topic.
        Flush();
        section_ = TSection::Topic;
        THelpTopic topic;
        topic.Context = *context;
        topic.Title = std::string(title);
        topic.Line = line_;
        file_.Topics.push_back(std::move(topic));
        return true;
    }
    if (IsDirective(line, "@index")) {
        if (open_ == TOpen::Code)
            Issue("a ``` block is not closed before the index");
        Flush();
        if (file_.HasIndex)
            Issue("a second \"@index\" continues the first");
        // A title on a later "@index" replaces the earlier one; without a title the earlier one,
        // or the default, stays.
        std::string_view title = Trim(line.substr(6));
        if (!title.empty())
            file_.Index.Title = std::string(title);
        file_.HasIndex = true;
        section_ = TSection::Index;
        return true;
    }
    // Within a fence "@rem" and unknown words are text as typed, so they are kept and no issue is
    // noted.
    if (open_ == TOpen::Code)
        return false;
    // No Flush here: a note between two lines of a paragraph does not split it.
    if (IsDirective(line, "@rem"))
        return true;
    if (section_ != TSection::None)
        Issue("unknown directive, shown as text (write \"@@\" for a line that starts with \"@\")");
    return false;
}

// The order of the tests decides what a line is. An indented "- x" below a bullet continues that
// item, because continuation is tested before new bullets, whereas an indented fence still opens a
// code block.
void TParser::BodyLine(std::string_view line) {
    std::string_view trimmed = Trim(line);
    if (trimmed.empty()) {
        Flush();
        return;
    }
    // Goes straight to TextLine, so the rest of the line is never taken for a heading, a bullet or
    // a table row.
    if (StartsWith(line, "@@")) {
        TextLine(line.substr(1));
        return;
    }
    if (section_ == TSection::Index && IndexEntry(trimmed))
        return;
    if (StartsWith(trimmed, "```")) {
        Open(TOpen::Code, THelpBlock::TKind::Code);
        codeLines_ = 0;
        return;
    }
    if (open_ == TOpen::Bullets && IsSpace(line.front())) {
        THelpText more = Inline(trimmed);
        // The blank stands for the line break between the two lines; AppendText then merges it
        // with the text on either side.
        more.insert(more.begin(), THelpSpan{THelpSpan::TKind::Text, " ", 0});
        AppendText(block_.Texts.back(), more);
        return;
    }
    if (trimmed.front() == '#') {
        // "#5" and a line of "#" alone are not headings and fall through to plain text. "####
        // Deep" has level 4 and is stored as 3.
        std::size_t level = trimmed.find_first_not_of('#');
        if (level != std::string_view::npos && IsSpace(trimmed[level])) {
            Flush();
            THelpBlock heading;
            heading.Kind = THelpBlock::TKind::Heading;
            heading.Level = int(level > 3 ? 3 : level);
            heading.Texts.push_back(Inline(Trim(trimmed.substr(level))));
            Blocks().push_back(std::move(heading));
            return;
        }
    }
    if ((StartsWith(trimmed, "- ") || StartsWith(trimmed, "* ")) &&
        !Trim(trimmed.substr(2)).empty()) {
        // An open list stays open, so consecutive items share one block; a blank line between them
        // starts a second list.
        Open(TOpen::Bullets, THelpBlock::TKind::Bullets);
        block_.Texts.push_back(Inline(Trim(trimmed.substr(2))));
        return;
    }
    if (trimmed.front() == '|') {
        TableRow(trimmed);
        return;
    }
    TextLine(trimmed);
}

void TParser::TextLine(std::string_view line) {
    // Needed for the "@@" path, which passes its line on untrimmed.
    line = Trim(line);
    if (open_ == TOpen::Paragraph) {
        THelpText more = Inline(line);
        more.insert(more.begin(), THelpSpan{THelpSpan::TKind::Text, " ", 0});
        AppendText(block_.Texts.back(), more);
        return;
    }
    Open(TOpen::Paragraph, THelpBlock::TKind::Paragraph);
    block_.Texts.push_back(Inline(line));
}

void TParser::TableRow(std::string_view line) {
    line.remove_prefix(1);
    // Without this the closing bar of "| a | b |" would produce a third, empty cell.
    if (!line.empty() && line.back() == '|')
        line.remove_suffix(1);
    std::vector<std::string_view> cells;
    for (;;) {
        std::size_t bar = line.find('|');
        cells.push_back(Trim(line.substr(0, bar)));
        if (bar == std::string_view::npos)
            break;
        line.remove_prefix(bar + 1);
    }
    // Every cell needs at least one "-" and nothing but "-" and ":". "|---|:-:|" qualifies; an
    // empty cell makes the line an ordinary row.
    bool dashes = true;
    for (std::string_view cell : cells)
        if (cell.find('-') == std::string_view::npos ||
            cell.find_first_not_of("-:") != std::string_view::npos)
            dashes = false;
    if (dashes) {
        // The dashes add no row of their own; they only mark all rows so far as headings.
        if (open_ == TOpen::Table)
            block_.HeaderRows = int(block_.Rows.size());
        else
            Issue("a row of dashes belongs under the heading row of a table");
        return;
    }
    Open(TOpen::Table, THelpBlock::TKind::Table);
    std::vector<THelpText> row;
    for (std::string_view cell : cells)
        row.push_back(Inline(cell));
    block_.Rows.push_back(std::move(row));
}

bool TParser::IndexEntry(std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    // The number must touch the colon: in "42 : add" the blank fails ParseContext, and the line
    // becomes part of the introduction.
    std::optional<int> context = ParseContext(line.substr(0, colon));
    if (!context)
        return false;
    Flush();
    THelpIndexEntry entry;
    entry.Context = *context;
    entry.Line = line_;
    std::string_view rest = line.substr(colon + 1);
    for (;;) {
        std::size_t comma = rest.find(',');
        std::string_view word = Trim(rest.substr(0, comma));
        // Empty keywords are skipped, so "42: add,, entries," has two. An entry with none at all
        // is still kept.
        if (!word.empty())
            entry.Keywords.emplace_back(word);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    // Lets Check report an entry whose topic does not exist, just as it does for a link.
    linkUses_.push_back({entry.Context, line_});
    file_.Index.Entries.push_back(std::move(entry));
    return true;
}

// A block of the same kind simply goes on; anything else that is open is flushed before the new
// one starts.
void TParser::Open(TOpen kind, THelpBlock::TKind blockKind) {
    if (open_ == kind && kind != TOpen::Code)
        return;
    Flush();
    open_ = kind;
    block_ = THelpBlock();
    block_.Kind = blockKind;
}

void TParser::Flush() {
    if (open_ != TOpen::None)
        Blocks().push_back(std::move(block_));
    open_ = TOpen::None;
    // A moved-from block has unspecified contents, so it is replaced before it is used again.
    block_ = THelpBlock();
}

// Markup does not nest: "**[[42]]**" is one Strong span reading "[[42]]" and makes no link. Marks
// that do not form a span fall through to the bottom of the loop and stay as plain characters.
THelpText TParser::Inline(std::string_view s) {
    THelpText text;
    std::string plain;
    // The plain text gathered so far must go out first to keep the spans in reading order.
    auto emit = [&](THelpSpan span) {
        AppendSpan(text, {THelpSpan::TKind::Text, plain, 0});
        plain.clear();
        AppendSpan(text, std::move(span));
    };
    std::size_t i = 0;
    while (i < s.size()) {
        if (StartsWith(s.substr(i), "[[")) {
            std::size_t close = s.find("]]", i + 2);
            if (close == std::string_view::npos) {
                Issue("a link \"[[\" is not closed by \"]]\"");
            } else {
                std::string_view inner = s.substr(i + 2, close - i - 2);
                std::size_t bar = inner.find('|');
                // Without a bar, bar is npos and substr takes the whole inner text as the number.
                std::optional<int> context = ParseContext(Trim(inner.substr(0, bar)));
                if (context) {
                    std::string words;
                    if (bar != std::string_view::npos)
                        words = std::string(Trim(inner.substr(bar + 1)));
                    emit({THelpSpan::TKind::Link, words, *context});
                    Links().push_back(*context);
                    linkUses_.push_back({*context, line_});
                    i = close + 2;
                    continue;
                }
                Issue("a link needs a context number: \"[[" + std::string(inner) + "]]\"");
            }
        } else if (StartsWith(s.substr(i), "**")) {
            std::size_t close = s.find("**", i + 2);
            // The second condition refuses an empty span, so "****" stays as four stars.
            if (close != std::string_view::npos && close > i + 2) {
                emit({THelpSpan::TKind::Strong, std::string(s.substr(i + 2, close - i - 2)), 0});
                i = close + 2;
                continue;
            }
        } else if (s[i] == '`') {
            std::size_t close = s.find('`', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                emit({THelpSpan::TKind::Code, std::string(s.substr(i + 1, close - i - 1)), 0});
                i = close + 1;
                continue;
            }
        }
        plain += s[i];
        ++i;
    }
    AppendSpan(text, {THelpSpan::TKind::Text, plain, 0});
    return text;
}

void TParser::Check() {
    for (auto& topic : file_.Topics) {
        // A linear search keeps the order of first appearance, which a sorted set would lose.
        std::vector<int> unique;
        for (int link : topic.Links)
            if (std::find(unique.begin(), unique.end(), link) == unique.end())
                unique.push_back(link);
        topic.Links = std::move(unique);
    }
    // Serves twice: a failed insert reveals a repeated topic, and the finished set then answers
    // for each link and index entry.
    std::set<int> seen;
    for (const auto& topic : file_.Topics)
        if (!seen.insert(topic.Context).second)
            file_.Issues.push_back({topic.Line, "topic " + std::to_string(topic.Context) +
                                                    " comes twice; the first one is shown"});
    for (const TLinkUse& use : linkUses_)
        if (!seen.count(use.Context))
            file_.Issues.push_back(
                {use.Line, "there is no topic " + std::to_string(use.Context) + " to link to"});
}

} // namespace

// The first match wins, in line with the issue noted for repeated topics. The pointer leads into
// Topics and holds only while that vector is unchanged.
const THelpTopic* THelpFile::FindTopic(int context) const {
    for (const THelpTopic& topic : Topics)
        if (topic.Context == context)
            return &topic;
    return nullptr;
}

std::string THelpFile::LinkCaption(const THelpSpan& link) const {
    if (!link.Text.empty())
        return link.Text;
    if (const THelpTopic* topic = FindTopic(link.Target))
        return topic->Title;
    return "topic " + std::to_string(link.Target);
}

std::string THelpFile::PlainText(const THelpText& text) const {
    std::string plain;
    for (const THelpSpan& span : text)
        plain += span.Kind == THelpSpan::TKind::Link ? LinkCaption(span) : span.Text;
    return plain;
}

THelpFile ParseHelpText(std::string_view text) {
    return TParser().Run(text);
}

std::optional<THelpFile> ReadHelpFile(const std::string& path, std::string* problem) {
    std::string said;
    std::string content;
    try {
        content = ReadWholeFile(path, nullptr, MaxHelpFileSize);
    } catch (const EFTooLargeError&) {
        // The shift turns bytes into megabytes: 1 << 20 bytes reads as 1 MB.
        said = "is too large to be a help file (more than " +
               std::to_string(MaxHelpFileSize >> 20) + " MB).";
    } catch (const EFileError&) {
        said = "could not be read.";
    }
    // said is filled only by a catch, so it doubles as the failure flag. An empty file is no
    // failure and gives a help file without topics.
    if (!said.empty()) {
        if (problem)
            *problem = said;
        return std::nullopt;
    }
    return ParseHelpText(content);
}

} // namespace platform
