// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/IniFile.h"

#include "platform/base/FileErrors.h"
#include "platform/base/ReadFile.h"
#include "platform/base/SafeWrite.h"
#include "platform/base/TextCompare.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Views, not copies: every lookup of a key walks the lines of the file.
std::string_view Trim(std::string_view s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    // first stops at last, so a line of blanks alone gives an empty view.
    while (first < last && (s[first] == ' ' || s[first] == '\t'))
        ++first;
    while (last > first && (s[last - 1] == ' ' || s[last - 1] == '\t'))
        --last;
    return s.substr(first, last - first);
}

// Blanks around and inside the brackets do not count: "  [ Main ] " is the section "Main". The
// name is a view into line and lives no longer than its text.
bool IsSectionLine(std::string_view line, std::string_view* name = nullptr) {
    const std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    if (name)
        *name = Trim(t.substr(1, t.size() - 2));
    return true;
}

// Splits at the first "=", so "a=b=c" has the key "a" and the value "b=c". Lines without a key and
// those starting with ";" are refused; both results are views into line.
bool KeyOfLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return !key.empty() && key[0] != ';';
}

} // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
    try {
        Read();
    } catch (const EFileError&) {
        // A file that is missing or cannot be read reads as empty; one that is there is not
        // written over, since its lines would be lost.
        lines_.clear();
        sections_.clear();
        struct stat st {};
        // Only a file that does not exist leaves writing allowed, so UpdateFile can create it. Any
        // other failure makes UpdateFile throw.
        unreadable_ = ::stat(path_.c_str(), &st) == 0 || errno != ENOENT;
    }
}

void TIniFile::Read() {
    const std::string bytes = ReadWholeFile(path_);

    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        const std::size_t endLen =
            bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        // The first line end sets the style for added lines; a file without any keeps the CR LF
        // default.
        if (lines_.empty())
            newLineEnd_ = bytes.substr(i, endLen);
        lines_.push_back({bytes.substr(start, i - start), bytes.substr(i, endLen)});
        // The loop's own ++i takes the other byte, so the LF of a CR LF pair is not read as a
        // second line end.
        i += endLen - 1;
        start = i + 1;
    }
    // Only a last line without a line end is added here. A file that ends in one gets no extra
    // empty line, so Text gives back the same bytes.
    if (start < bytes.size())
        lines_.push_back({bytes.substr(start), std::string()});
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (IsSectionLine(lines_[i].Text))
            sections_.push_back(i);
}

std::string TIniFile::Text() const {
    std::string text;
    for (const TLine& line : lines_)
        text.append(line.Text).append(line.End);
    return text;
}

void TIniFile::Insert(std::size_t at, std::string text) {
    // A last line without a line end gets one before a line can follow it.
    if (at > 0 && lines_[at - 1].End.empty())
        lines_[at - 1].End = newLineEnd_;
    lines_.insert(lines_.begin() + std::ptrdiff_t(at), TLine{std::move(text), newLineEnd_});
    Inserted(at);
}

// With sections {0, 4}, a line put in at 4 moves the second header to 5. If the new line is itself
// a header, 4 then goes in before it, which keeps the list ascending.
void TIniFile::Inserted(std::size_t at) {
    auto i = std::lower_bound(sections_.begin(), sections_.end(), at);
    for (auto j = i; j != sections_.end(); ++j)
        ++*j;
    if (IsSectionLine(lines_[at].Text))
        sections_.insert(i, at);
}

// The number of lines is unchanged, so nothing shifts, but a line can become a header: key "[a"
// with value "b]" makes "[a=b]".
void TIniFile::Replaced(std::size_t at) {
    const auto i = std::lower_bound(sections_.begin(), sections_.end(), at);
    const bool was = i != sections_.end() && *i == at;
    const bool is = IsSectionLine(lines_[at].Text);
    if (was && !is)
        sections_.erase(i);
    else if (is && !was)
        sections_.insert(i, at);
}

// The first section of that name wins; a later one with the same name is not searched.
int TIniFile::FindSection(const std::string& section) const {
    std::string_view name;
    for (const std::size_t i : sections_)
        if (IsSectionLine(lines_[i].Text, &name) && CompareText(name, section) == 0)
            return int(i);
    return -1;
}

int TIniFile::FindKey(int sectionLine, const std::string& key) const {
    const auto next =
        std::upper_bound(sections_.begin(), sections_.end(), std::size_t(sectionLine));
    const std::size_t end = next == sections_.end() ? lines_.size() : *next;
    std::string_view k, v;
    for (std::size_t i = std::size_t(sectionLine) + 1; i < end; ++i)
        if (KeyOfLine(lines_[i].Text, k, v) && CompareText(k, key) == 0)
            return int(i);
    return -1;
}

// The default stands in only for a missing section or key; "Key=" returns an empty string.
std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const int s = FindSection(section);
    if (s < 0)
        return def;
    const int k = FindKey(s, key);
    if (k < 0)
        return def;
    std::string_view name, value;
    KeyOfLine(lines_[std::size_t(k)].Text, name, value);
    return std::string(value);
}

// value is set only on success. Leading blanks are skipped, but a blank after the number makes the
// text invalid.
bool TIniFile::ParseInteger(std::string text, std::int32_t& value) {
    if (text.size() > 255)
        text.resize(255);
    // Only a prefix at the very start is rewritten, so "-$10" is read as -16 while "-0x10" is
    // refused at the "x".
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const bool hex = i < text.size() && text[i] == '$';
    if (hex)
        ++i;
    // Refuses an empty text and a lone sign or "$". ReadInteger relies on this, since it passes ""
    // for a missing key.
    if (i >= text.size())
        return false;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + std::uint64_t(digit);
        // Checking after each digit keeps magnitude within 32 bits before the next multiplication,
        // so the 64-bit arithmetic cannot overflow however long the text is.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    std::int64_t result = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
    if (hex && !negative && magnitude <= 0xFFFFFFFFull)
        // Hexadecimal fills all 32 bits: $FFFFFFFF is -1.
        result = std::int32_t(std::uint32_t(magnitude));
    // Decimal 4294967295 gets this far and is refused here, while -2147483648 fits because the
    // sign was applied in 64 bits.
    if (result < std::numeric_limits<std::int32_t>::min() ||
        result > std::numeric_limits<std::int32_t>::max())
        return false;
    value = std::int32_t(result);
    return true;
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t def) const {
    std::int32_t value;
    return ParseInteger(ReadString(section, key, ""), value) ? value : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    // Any number other than 0 is true; a word such as "yes" is not a number and gives the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    dirty_ = true;
    int s = FindSection(section);
    if (s < 0) {
        Insert(lines_.size(), "[" + section + "]");
        // lines_.size() is taken afresh here, so the key lands right below the header just added.
        Insert(lines_.size(), key + "=" + value);
        return;
    }
    const int k = FindKey(s, key);
    if (k >= 0) {
        std::string& text = lines_[std::size_t(k)].Text;
        std::string_view name, old;
        KeyOfLine(text, name, old);
        // The right side is a complete new string before text changes, which matters because name
        // points into text. The key keeps its spelling in the file, but blanks around it go: "Name
        // = a" becomes "Name=b".
        text = std::string(name) + "=" + value;
        Replaced(std::size_t(k));
        return;
    }
    // A new key goes after the section's last key, before any blank lines that end it.
    std::size_t at = std::size_t(s) + 1;
    std::size_t end = at;
    while (end < lines_.size() && !IsSectionLine(lines_[end].Text)) {
        // With "[A]", "x=1", a blank line and "[B]", at ends as 2, so the new key goes directly
        // below "x=1". Comment lines count as content too.
        if (!Trim(lines_[end].Text).empty())
            at = end + 1;
        ++end;
    }
    Insert(at, key + "=" + value);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key,
                            std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::UpdateFile() {
    // Comes before the unreadable test, so an object that was only read from never throws here.
    if (!dirty_)
        return;
    if (unreadable_)
        throw EIniFileError("Unable to write to " + path_);
    try {
        ReplaceFileAtomically(path_, [this](const TByteSink& write) {
            for (const TLine& line : lines_) {
                write(line.Text);
                write(line.End);
            }
        });
    } catch (const EFileError&) {
        throw EIniFileError("Unable to write to " + path_);
    }
    // Reached only when the replacement succeeded; after a failure the changes stay pending and a
    // later call tries again.
    dirty_ = false;
}

} // namespace platform
