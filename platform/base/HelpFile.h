// SPDX-License-Identifier: GPL-3.0-or-later
// The help file QIVA.HLP: UTF-8 text that a person edits by hand.
//
//   @topic 42 Edit menu      a topic: its context number (1 or more) and its title
//   @index Index             the index: its title (optional) ...
//   42: add, entries         ... and one entry per line: a context number and keywords
//   @rem ...                 a note for the author, never shown
//   @@...                    a body line that starts with a literal "@"
//
// Topic bodies are paragraphs separated by blank lines, with "# heading", "- bullet" (an
// indented line continues the item), "| cell | cell |" table rows (a row of dashes makes the
// rows above it headings) and ``` fences around text shown as typed. Inline: [[42]] links to
// topic 42 under its title, [[42|these words]] under other words, **strong**, `code`; each
// stays within one line.
// Text before the first @topic or @index is a comment. Index lines that are not entries are
// the index's introduction.
//
// Reading never fails on content: a line that breaks these rules is kept as plain text and
// noted in Issues, so a slip in the file shows up on screen rather than losing the topic.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct THelpSpan {
    enum class TKind { Text, Strong, Code, Link };
    TKind Kind = TKind::Text;
    std::string Text; // for a link: its words, or empty to show the target's title
    int Target = 0;   // the context a link leads to

    bool operator==(const THelpSpan&) const = default;
};

using THelpText = std::vector<THelpSpan>;

struct THelpBlock {
    enum class TKind { Paragraph, Heading, Bullets, Table, Code };
    TKind Kind = TKind::Paragraph;
    std::vector<THelpText> Texts;             // Paragraph, Heading: one; Bullets: one per item
    std::vector<std::vector<THelpText>> Rows; // Table: the cells of each row
    int HeaderRows = 0;                       // Table: the rows above the dashes
    std::string Verbatim;                     // Code: the fenced lines, joined by "\n"
    int Level = 1;                            // Heading: the number of "#", 1 to 3
};

struct THelpTopic {
    int Context = 0;
    std::string Title;
    std::vector<THelpBlock> Body;
    std::vector<int> Links; // every context linked from the body, first appearance first
    int Line = 0;
};

struct THelpIndexEntry {
    int Context = 0;
    std::vector<std::string> Keywords;
    int Line = 0;
};

struct THelpIndex {
    std::string Title = "Index";
    std::vector<THelpBlock> Intro;
    std::vector<THelpIndexEntry> Entries;
    std::vector<int> Links; // linked from the introduction
};

struct THelpIssue {
    int Line = 0;
    std::string Message;
};

struct THelpFile {
    std::vector<THelpTopic> Topics;
    bool HasIndex = false;
    THelpIndex Index;
    std::vector<THelpIssue> Issues;

    // The first topic with that context, or null.
    const THelpTopic* FindTopic(int context) const;
    // What a text reads as on screen: markup gone, links shown by their words or title.
    std::string PlainText(const THelpText& text) const;
    std::string LinkCaption(const THelpSpan& link) const;
};

THelpFile ParseHelpText(std::string_view text);
// The largest help file read: a file far larger than any help would take long to lay out,
// with the window waiting, and is not a help file.
inline constexpr std::size_t MaxHelpFileSize = 1 << 20;

// Nothing when the file cannot be read or is larger than MaxHelpFileSize; problem, when
// given, then says which in words that follow the file's name. Otherwise its content never
// makes the reading fail.
std::optional<THelpFile> ReadHelpFile(const std::string& path, std::string* problem = nullptr);

} // namespace platform
