// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DescriptIon.h"

#include "core/QivaGlob.h"
#include "platform/base/FileErrors.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextFile.h"
#include "text/QivaStr.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qiva {

using platform::CompareText;

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr char CtrlD = 4;

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}

void ParseEntry(TDescriptLine& line) {
    const std::string& t = line.Text;
    std::size_t pos;
    if (t.empty())
        return;
    if (t[0] == '"') {
        const std::size_t close = t.find('"', 1);
        if (close == std::string::npos || close == 1)
            return;
        pos = close + 1;
        if (pos < t.size() && !IsSeparator(t[pos]))
            return;
        line.Name = t.substr(1, close - 1);
    } else {
        pos = 0;
        while (pos < t.size() && !IsSeparator(t[pos]))
            ++pos;
        if (pos == 0)
            return;
        line.Name = t.substr(0, pos);
    }
    line.NameEnd = pos;
    while (pos < t.size() && IsSeparator(t[pos]))
        ++pos;
    std::size_t end = t.find(CtrlD, pos);
    if (end == std::string::npos)
        end = t.size();
    while (end > pos && IsSeparator(t[end - 1]))
        --end;
    line.DscBegin = pos;
    line.DscEnd = end;
    line.IsEntry = true;
}

std::string ReadWholeFile(const std::string& path) {
    // Non-blocking, so a FIFO in place of the file cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw platform::EFOpenError(path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw platform::EFOpenError(path);
    std::string bytes;
    bytes.reserve(std::size_t(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw platform::EReadError(path);
        }
        if (n == 0)
            break;
        bytes.append(buffer, std::size_t(n));
    }
    return bytes;
}

bool HasBlank(std::string_view s) {
    return s.find(' ') != std::string_view::npos;
}

bool HasByteBelow32(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return true;
    return false;
}

// The name field as the file writes it, or empty when the file cannot carry the name.
std::string NameField(const std::string& name, bool utf8) {
    std::string coded;
    if (utf8) {
        if (!IsUtf8(name))
            return {};
        coded = name;
    } else {
        TCheckedText text = Utf8ToWin1252(name);
        // At the start of a file these bytes would read back as a UTF-8 mark.
        if ((text.Flags & nfNotInCodePage) || text.Text.starts_with(Bom))
            return {};
        coded = std::move(text.Text);
    }
    if (coded.empty() || HasByteBelow32(coded))
        return {};
    if (!HasBlank(coded))
        return coded.front() == '"' ? std::string() : coded;
    if (coded.find('"') != std::string::npos)
        return {};
    return "\"" + coded + "\"";
}

// The description as the file writes it; false when the file cannot carry it. Blanks in
// front would be read back as part of the separator, so they go.
bool DescriptionField(const std::string& dsc, bool utf8, std::string& out) {
    for (const char c : dsc)
        if (c == 0 || c == CtrlD || c == '\r' || c == '\n' || c == 26)
            return false;
    std::string_view text = dsc;
    while (!text.empty() && IsSeparator(text.front()))
        text.remove_prefix(1);
    out = utf8 ? Win1252ToUtf8(text) : std::string(text);
    return true;
}

} // namespace

TDescriptIon ParseDescriptIon(std::string_view bytes) {
    TDescriptIon file;
    if (bytes.substr(0, Bom.size()) == Bom) {
        file.Utf8 = true;
        bytes.remove_prefix(Bom.size());
    }
    bool eolSeen = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        TDescriptLine line;
        line.Text = std::string(bytes.substr(start, end - start));
        std::size_t next = end;
        if (end < bytes.size()) {
            next = end + 1;
            if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
                ++next;
            line.End = std::string(bytes.substr(end, next - end));
            if (!eolSeen) {
                file.Eol = line.End;
                eolSeen = true;
            }
        }
        ParseEntry(line);
        file.Lines.push_back(std::move(line));
        start = next;
    }
    return file;
}

std::string DescriptIonBytes(const TDescriptIon& file) {
    std::string out;
    if (file.Utf8)
        out += Bom;
    for (const TDescriptLine& line : file.Lines) {
        out += line.Text;
        out += line.End;
    }
    return out;
}

TDescriptIon ReadDescriptIon(const std::string& path) {
    return ParseDescriptIon(ReadWholeFile(path));
}

void WriteDescriptIon(const std::string& path, const TDescriptIon& file) {
    const std::string bytes = DescriptIonBytes(file);
    platform::ReplaceFileAtomically(
        path, [&bytes](const std::function<void(std::string_view)>& put) { put(bytes); });
}

std::vector<TFilePick> DescriptIonPicks(const TDescriptIon& file, std::uint8_t kind) {
    std::vector<TFilePick> picks;
    for (const TDescriptLine& line : file.Lines) {
        if (!line.IsEntry)
            continue;
        TFilePick pick;
        const std::string_view dsc = line.Description();
        if (file.Utf8) {
            pick.Source = line.Name;
            pick.Name = CatalogNameOfUtf8(line.Name, kind);
            const TCheckedText text = Utf8ToWin1252(dsc);
            pick.Dsc = CheckDescription(text.Text);
            pick.Dsc.Flags |= text.Flags;
        } else {
            pick.Source = Win1252ToUtf8(line.Name);
            pick.Name = CatalogNameOf(line.Name, kind);
            pick.Dsc = CheckDescription(dsc);
        }
        picks.push_back(std::move(pick));
    }
    return picks;
}

std::vector<TFileDescription> CatalogDescriptions(const std::vector<TFolderFile>& files,
                                                  const platform::TSortedLines& lines,
                                                  std::uint8_t kind, bool byGroup) {
    struct Best {
        std::string line; // in file-name order, to choose among entries of one name
        std::string dsc;
    };
    std::map<std::string, Best> exact;
    std::map<std::string, Best, platform::TextLess> folded;
    const auto keep = [](auto& map, const std::string& key, const std::string& line,
                         std::string dsc) {
        const auto it = map.find(key);
        if (it == map.end())
            map.emplace(key, Best{line, std::move(dsc)});
        else if (CompareText(line, it->second.line) < 0)
            it->second = Best{line, std::move(dsc)};
    };
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        const std::string dsc = LineDsc(std::string(line));
        if (dsc.empty())
            continue;
        const std::string name(StrTrimTrailView(Column(line, Layout.FnmPos, Layout.FnmLen)));
        const std::string byName = byGroup ? GrpToFnmOrder(line) : std::string(line);
        keep(exact, name, byName, dsc);
        keep(folded, name, byName, dsc);
    }
    std::vector<TFileDescription> out;
    for (const TFolderFile& file : files) {
        const TCheckedText name = CatalogNameOfUtf8(file.Name, kind);
        if (name.Flags != 0)
            continue;
        auto it = exact.find(name.Text);
        if (it != exact.end()) {
            out.push_back({file.Name, it->second.dsc});
            continue;
        }
        const auto f = folded.find(name.Text);
        if (f != folded.end())
            out.push_back({file.Name, f->second.dsc});
    }
    return out;
}

TMergeResult MergeDescriptions(TDescriptIon& file, const std::vector<TFileDescription>& wanted) {
    TMergeResult result;
    struct Want {
        const TFileDescription* what;
        std::string nameField;
        std::string coded; // the name as the file holds it
        std::string dsc;
        int line = -1;
    };
    std::vector<Want> wants;
    for (const TFileDescription& w : wanted) {
        Want want{&w, {}, {}, {}, -1};
        want.nameField = NameField(w.FileName, file.Utf8);
        if (want.nameField.empty() || !DescriptionField(w.Description, file.Utf8, want.dsc)) {
            result.Unwritable.push_back(w.FileName);
            continue;
        }
        want.coded = file.Utf8 ? w.FileName : Utf8ToWin1252(w.FileName).Text;
        wants.push_back(std::move(want));
    }

    std::map<std::string, std::vector<int>> exact;
    std::map<std::string, std::vector<int>, platform::TextLess> folded;
    for (std::size_t i = 0; i < file.Lines.size(); ++i)
        if (file.Lines[i].IsEntry) {
            exact[file.Lines[i].Name].push_back(int(i));
            folded[file.Lines[i].Name].push_back(int(i));
        }
    std::vector<bool> claimed(file.Lines.size(), false);
    for (Want& want : wants) {
        const auto it = exact.find(want.coded);
        if (it != exact.end()) {
            want.line = it->second.front();
            claimed[std::size_t(want.line)] = true;
        }
    }
    for (Want& want : wants) {
        if (want.line >= 0)
            continue;
        const auto it = folded.find(want.coded);
        if (it == folded.end())
            continue;
        for (const int i : it->second)
            if (!claimed[std::size_t(i)]) {
                want.line = i;
                claimed[std::size_t(i)] = true;
                break;
            }
    }

    for (const Want& want : wants) {
        if (want.line >= 0) {
            TDescriptLine& line = file.Lines[std::size_t(want.line)];
            if (line.Description() == want.dsc) {
                ++result.Unchanged;
                continue;
            }
            const std::size_t area = line.Text.find(CtrlD, line.DscBegin);
            std::string text = line.Text.substr(0, line.NameEnd) + " " + want.dsc;
            if (area != std::string::npos)
                text += line.Text.substr(area);
            line.Text = std::move(text);
            ParseEntry(line);
            ++result.Changed;
            continue;
        }
        if (!file.Lines.empty() && file.Lines.back().End.empty())
            file.Lines.back().End = file.Eol;
        TDescriptLine line;
        line.Text = want.nameField + " " + want.dsc;
        line.End = file.Eol;
        ParseEntry(line);
        file.Lines.push_back(std::move(line));
        ++result.Added;
    }
    return result;
}

} // namespace qiva
