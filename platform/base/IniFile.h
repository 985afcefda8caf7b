// SPDX-License-Identifier: GPL-3.0-or-later
// Profile files: "[Section]" lines open sections, "Key=Value" lines follow. Sections and keys
// match without regard to letter case. Reading never fails: whatever is missing or cannot be
// read gives the default. Writing changes the one line of a key, adds what is missing and
// leaves every other line as it was, byte for byte: its length, its bytes (a Ctrl+Z or a NUL
// is an ordinary byte here) and its line end. UpdateFile replaces the file atomically.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    explicit TIniFile(std::string path);

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // Signed 32-bit decimal, or hexadecimal after "$" or "0x"; anything else is the default.
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Puts the written keys on disk; throws EIniFileError "Unable to write to <path>", also
    // for a file that is there but could not be read.
    void UpdateFile();
    // The bytes UpdateFile would write.
    std::string Text() const;

    // The conversion of a value text, exposed for its own tests.
    static bool ParseInteger(std::string text, std::int32_t& value);

private:
    struct TLine {
        std::string Text;
        std::string End; // as the file had it: CR LF, LF, CR, or nothing on a last line
    };

    void Read();
    // Index of the section's header line, or -1.
    int FindSection(const std::string& section) const;
    // Index of the key's line within the section, or -1.
    int FindKey(int sectionLine, const std::string& key) const;
    void Insert(std::size_t at, std::string text);

    // Keeps the section lines' indices in step with a line put in or changed.
    void Inserted(std::size_t at);
    void Replaced(std::size_t at);

    std::string path_;
    std::vector<TLine> lines_;
    std::vector<std::size_t> sections_; // the section lines, ascending: a lookup skips the rest
    std::string newLineEnd_ = "\r\n";   // for the lines we add: the file's own first line end
    bool dirty_ = false;
    bool unreadable_ = false;
};

} // namespace platform
