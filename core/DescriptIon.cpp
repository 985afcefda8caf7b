// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DescriptIon.h"

#include "core/QivaGlob.h"
#include "platform/base/FileErrors.h"
#include "platform/base/ReadFile.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextFile.h"
#include "text/QivaStr.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace qiva {

using platform::CompareText;

namespace {

// Turns the bytes of a description file into a list of lines, merges catalog descriptions into
// that list, and turns it back into bytes. Parsing picks the encoding, decodes UTF-16 to UTF-8,
// splits the text at its line ends and marks in each line where name and description lie. Merging
// rewrites or appends single lines and parses each one again, so those positions keep matching the
// text. Writing joins the lines with their own ends, which gives untouched lines back as they were
// read. The encoding held by the file object decides how names and descriptions are coded, so it
// has to be settled before a merge.
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";
constexpr char CtrlD = 4;

// A tab counts as a blank at the end of a description, although it does not end a name.
bool IsTrailingBlank(char c) {
    return c == ' ' || c == '\t';
}

// Stores offsets into Text, not views, so a line may be moved or copied. A return before the last
// statement leaves IsEntry as it was, false for a new line. For "a b" Hi with the quotes in the
// line, the closing quote is at 4, so NameEnd is 5, the name is a b, and the description runs from
// 6 to 8.
void ParseEntry(TDescriptLine& line) {
    const std::string& t = line.Text;
    std::size_t pos;
    if (t.empty())
        return;
    if (t[0] == '"') {
        const std::size_t close = t.find('"', 1);
        // A quote that is not closed, or that encloses nothing, makes the line no entry; an
        // entry's name is thus not empty, and Merge relies on that.
        if (close == std::string::npos || close == 1)
            return;
        pos = close + 1;
        // Only a blank or the end of the line may follow the closing quote: "a"b is no entry.
        if (pos < t.size() && t[pos] != ' ')
            return;
        line.Name = t.substr(1, close - 1);
    } else {
        // A line without a blank is all name, and its description is empty.
        pos = t.find(' ');
        if (pos == std::string::npos)
            pos = t.size();
        // A line that begins with white space is taken for an empty one.
        if (pos == 0 || t[0] == '\t')
            return;
        line.Name = t.substr(0, pos);
    }
    line.NameEnd = pos;
    while (pos < t.size() && t[pos] == ' ')
        ++pos;
    // The search starts after the separator, so the description ends at the first Ctrl+D behind
    // it, or at the end of the line.
    std::size_t end = t.find(CtrlD, pos);
    if (end == std::string::npos)
        end = t.size();
    // The bound at pos keeps the span from turning negative when the description is made of tabs
    // alone.
    while (end > pos && IsTrailingBlank(t[end - 1]))
        --end;
    line.DscBegin = pos;
    line.DscEnd = end;
    line.IsEntry = true;
}

// Read as every file of ours is, so that an in-place save of it cut short is rolled back.
std::string ReadWholeFile(const std::string& path) {
    // The qualified name matters: without it the function would call itself.
    return platform::ReadWholeFile(path);
}

// Takes the bytes after the mark. The length is checked first because unit reads two bytes at a
// time.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0)
        throw ENotDescriptIon("its UTF-16 text ends in half a character");
    const auto unit = [&](std::size_t k) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[k]);
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t k = 0; k < bytes.size(); k += 2) {
        char32_t c = unit(k);
        // The length is even, so when k + 2 is inside the text, k + 3 is too, and the second unit
        // can be read whole.
        if (c >= 0xD800 && c <= 0xDBFF && k + 2 < bytes.size()) {
            const char32_t low = unit(k + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of k passes over the second unit.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                k += 2;
            }
        }
        // A joined pair is at least 0x10000 by now, so what is caught here is a first half without
        // its second, or a second half alone.
        if (c >= 0xD800 && c <= 0xDFFF)
            throw ENotDescriptIon("its UTF-16 text holds half a character");
        if (c == 0)
            throw ENotDescriptIon("it holds NUL characters");
        AppendUtf8(out, c);
    }
    return out;
}

// The lines of a UTF-16 file hold what it decoded to and what MergeDescriptions checked, so
// the replacement character never stands in for anything.
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    // Two bytes for each UTF-8 byte is the upper bound: ASCII doubles, longer sequences grow less
    // or not at all.
    out.reserve(utf8.size() * 2);
    const auto put = [&](long u) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        // The loop has no step of its own; this call moves i past the character.
        long c = NextUtf8CodePoint(utf8, i);
        if (c < 0)
            c = 0xFFFD;
        if (c >= 0x10000) {
            // The reverse of the joining above: 0x1F600 less 0x10000 is 0xF600, whose upper bits
            // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// Each byte goes either into a line's Text or into its End, so joining them all restores the
// input. The text a, CR LF, b gives two lines, the second with an empty End; a line end at the
// very end adds no empty line after it, and empty input gives no lines.
void SplitLines(std::string_view bytes, TDescriptIon& file) {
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
            // CR LF is taken as one line end; a CR before anything else ends a line by itself.
            if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
                ++next;
            line.End = std::string(bytes.substr(end, next - end));
            // The first line end found becomes the one for added lines. A file without any keeps
            // the default of TDescriptIon.
            if (!eolSeen) {
                file.Eol = line.End;
                eolSeen = true;
            }
        }
        ParseEntry(line);
        file.Lines.push_back(std::move(line));
        start = next;
    }
}

// Whether a file without a mark reads as UTF-8: its text, the Ctrl+D areas of other
// programs aside, is well-formed UTF-8 and has a byte above 127.
bool ReadsAsUtf8(const std::vector<TDescriptLine>& lines) {
    // Stays false for plain ASCII, so such a file is not called UTF-8 and AsksForEncoding can
    // still tell that its encoding is open.
    bool high = false;
    for (const TDescriptLine& line : lines) {
        // Without a Ctrl+D, find gives npos and substr takes the whole line. Checking line by line
        // loses nothing, as CR and LF cannot be part of a longer UTF-8 sequence.
        const std::string_view text = std::string_view(line.Text).substr(0, line.Text.find(CtrlD));
        for (const char c : text)
            high = high || static_cast<unsigned char>(c) >= 0x80;
        if (!IsUtf8(text))
            return false;
    }
    return high;
}

// DEL (127) counts as well, and so does a tab.
bool HasByteBelow32(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return true;
    return false;
}

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The name field as the file writes it, or empty when the file cannot carry the name.
std::string NameField(const std::string& name, const TDescriptIon& file) {
    // An empty result means refusal. The rules mirror ParseEntry: whatever is returned here must
    // be read back by it as the same name.
    std::string coded;
    if (file.Unicode()) {
        if (!IsUtf8(name))
            return {};
        coded = name;
    } else {
        TCheckedText text = Utf8ToWin1252(name);
        if (text.Flags & nfNotInCodePage)
            return {};
        coded = std::move(text.Text);
    }
    // At the start of a file without a mark these bytes would read back as one.
    if (!file.Unicode() || file.Code == TDescriptCode::dcUtf8)
        for (const std::string_view mark : {Utf8Mark, Utf16LeMark, Utf16BeMark})
            if (coded.starts_with(mark))
                return {};
    // CR or LF in a name would split the line, and the other control characters are refused with
    // them.
    if (coded.empty() || HasByteBelow32(coded))
        return {};
    // Without a blank the name stands unquoted, and a quote inside it, as in a"b, does no harm. In
    // front, it would be read as the start of a quoted name, so that name is refused.
    if (coded.find(' ') == std::string::npos)
        return coded.front() == '"' ? std::string() : coded;
    // A name with a blank needs quotes, and a quote inside would close them too early.
    if (coded.find('"') != std::string::npos)
        return {};
    return "\"" + coded + "\"";
}

// The description as the file writes it; false when the file cannot carry it. Blanks in
// front would be read back as part of the separator, so they go.
bool DescriptionField(const std::string& dsc, bool unicode, std::string& out) {
    // CR and LF would end the line, Ctrl+D would start the area of other programs, and a NUL would
    // make ParseDescriptIon refuse the whole file.
    for (const char c : dsc)
        if (c == 0 || c == CtrlD || c == '\r' || c == '\n' || c == 26)
            return false;
    std::string_view text = dsc;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    out = unicode ? Win1252ToUtf8(text) : std::string(text);
    return true;
}

// What a merge may change: everything, only what adds no byte above 127, or nothing.
enum class TMergeScope { msAll, msAscii, msNone };

// Works in three passes: code the wanted names and descriptions, find each one's line, then write.
// Each wanted file ends in just one of Added, Changed, Unchanged or Unwritable. Lines are only
// rewritten in place or appended, so the indices found in the second pass hold through the third.
TMergeResult Merge(TDescriptIon& file, const std::vector<TFileDescription>& wanted,
                   const std::vector<std::string>& folderFiles, TMergeScope scope) {
    TMergeResult result;
    const bool unicode = file.Unicode();
    // A name that does not convert cleanly becomes empty, which matches no line, since no entry
    // has an empty name.
    const auto coded = [unicode](const std::string& fileName) {
        if (unicode)
            return fileName;
        const TCheckedText text = Utf8ToWin1252(fileName);
        return text.Flags ? std::string() : text.Text;
    };
    struct Want {
        const TFileDescription* what;
        std::string nameField;
        std::string coded; // the name as the file holds it
        std::string dsc;
        int line = -1;
    };
    std::vector<Want> wants;
    for (const TFileDescription& w : wanted) {
        Want want{&w, NameField(w.FileName, file), {}, {}, -1};
        if (want.nameField.empty() || !DescriptionField(w.Description, unicode, want.dsc)) {
            result.Unwritable.push_back(w.FileName);
            continue;
        }
        want.coded = coded(w.FileName);
        wants.push_back(std::move(want));
    }

    // Holds the highest index for each exact name, because later lines overwrite earlier ones;
    // folded keeps all indices of names equal but for letter case, in ascending order.
    std::map<std::string, int> last;
    std::map<std::string, std::vector<int>, platform::TextLess> folded;
    for (std::size_t i = 0; i < file.Lines.size(); ++i)
        if (file.Lines[i].IsEntry) {
            last[file.Lines[i].Name] = int(i);
            folded[file.Lines[i].Name].push_back(int(i));
        }
    // A line that names a file of the folder exactly is that file's, described or not.
    std::set<std::string> named;
    for (const std::string& name : folderFiles)
        named.insert(coded(name));
    std::vector<bool> claimed(file.Lines.size(), false);
    // All exact matches are claimed before any loose one is tried. Otherwise a file could take, by
    // a match that ignores case, the line that belongs to another.
    for (Want& want : wants) {
        named.insert(want.coded);
        const auto it = last.find(want.coded);
        if (it != last.end()) {
            want.line = it->second;
            claimed[std::size_t(want.line)] = true;
        }
    }
    for (Want& want : wants) {
        if (want.line >= 0)
            continue;
        const auto it = folded.find(want.coded);
        if (it == folded.end())
            continue;
        // Goes from the last line back. With a line README.TXT and a wanted readme.txt, the line
        // is taken and respelled; if the folder also holds README.TXT, that line is passed over
        // and readme.txt gets a new one.
        for (auto i = it->second.rbegin(); i != it->second.rend(); ++i)
            if (!claimed[std::size_t(*i)] && !named.contains(file.Lines[std::size_t(*i)].Name)) {
                want.line = *i;
                claimed[std::size_t(*i)] = true;
                break;
            }
    }

    const auto allowed = [scope](std::string_view written) {
        return scope == TMergeScope::msAll || (scope == TMergeScope::msAscii && IsAscii(written));
    };
    for (const Want& want : wants) {
        if (want.line >= 0) {
            TDescriptLine& line = file.Lines[std::size_t(want.line)];
            const bool sameName = line.Name == want.coded;
            // Tested before the scope, so descriptions already in place count as unchanged even
            // when nothing may be written.
            if (sameName && line.Description() == want.dsc) {
                ++result.Unchanged;
                continue;
            }
            // With the same name, the field stays as it stands in the line, including quotes it
            // would not need.
            const std::string name = sameName ? line.Text.substr(0, line.NameEnd) : want.nameField;
            // A name that stays brings no new bytes, so only the description has to pass then.
            if (!allowed(sameName ? want.dsc : want.nameField + want.dsc)) {
                result.Unwritable.push_back(want.what->FileName);
                continue;
            }
            // Must be looked up while Text and DscBegin still belong together. The area is joined
            // directly to the new description.
            const std::size_t area = line.Text.find(CtrlD, line.DscBegin);
            std::string text = name + " " + want.dsc;
            if (area != std::string::npos)
                text += line.Text.substr(area);
            line.Text = std::move(text);
            // The old offsets point into the replaced text; parsing again sets name and offsets
            // anew.
            line.Name.clear();
            ParseEntry(line);
            ++result.Changed;
            continue;
        }
        if (!allowed(want.nameField + want.dsc)) {
            result.Unwritable.push_back(want.what->FileName);
            continue;
        }
        // A last line without an end gets one first, or the new entry would run on in it.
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

} // namespace

std::string DescriptCodeName(TDescriptCode code) {
    switch (code) {
    case TDescriptCode::dcWin1252:
        return "Windows-1252";
    case TDescriptCode::dcUtf8:
        return "UTF-8";
    case TDescriptCode::dcUtf8Bom:
        return "UTF-8 with BOM";
    case TDescriptCode::dcUtf16Le:
        return "UTF-16LE";
    case TDescriptCode::dcUtf16Be:
        return "UTF-16BE";
    }
    // Reached only for a value outside the enumeration.
    return {};
}

TDescriptIon ParseDescriptIon(std::string_view bytes) {
    TDescriptIon file;
    // Declared out here because text is a view into it and must stay valid until SplitLines has
    // copied the lines.
    std::string decoded;
    std::string_view text = bytes;
    if (bytes.starts_with(Utf8Mark)) {
        file.Code = TDescriptCode::dcUtf8Bom;
        text.remove_prefix(Utf8Mark.size());
    } else if (bytes.starts_with(Utf16LeMark) || bytes.starts_with(Utf16BeMark)) {
        const bool bigEndian = bytes.starts_with(Utf16BeMark);
        file.Code = bigEndian ? TDescriptCode::dcUtf16Be : TDescriptCode::dcUtf16Le;
        // Decoding comes before the NUL test below, since ASCII characters in UTF-16 have a zero
        // byte each.
        decoded = Utf16ToUtf8(bytes.substr(2), bigEndian);
        text = decoded;
    } else {
        file.Code = TDescriptCode::dcWin1252;
    }
    if (text.find('\0') != std::string_view::npos)
        throw ENotDescriptIon("it holds NUL bytes");
    SplitLines(text, file);
    // Has to follow the split, as the test leaves out each line's Ctrl+D area. The lines need no
    // second parse: ParseEntry looks only for ASCII bytes, which mean the same in both encodings.
    if (file.Code == TDescriptCode::dcWin1252 && ReadsAsUtf8(file.Lines))
        file.Code = TDescriptCode::dcUtf8;
    return file;
}

std::string DescriptIonBytes(const TDescriptIon& file) {
    std::string text;
    for (const TDescriptLine& line : file.Lines) {
        text += line.Text;
        text += line.End;
    }
    switch (file.Code) {
    case TDescriptCode::dcUtf8Bom:
        return std::string(Utf8Mark) + text;
    case TDescriptCode::dcUtf16Le:
        return std::string(Utf16LeMark) + Utf8ToUtf16(text, false);
    case TDescriptCode::dcUtf16Be:
        return std::string(Utf16BeMark) + Utf8ToUtf16(text, true);
    // Windows-1252 and UTF-8 without a mark: the lines already hold the bytes of the file.
    default:
        return text;
    }
}

TDescriptIon ReadDescriptIon(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    try {
        return ParseDescriptIon(bytes);
    } catch (const ENotDescriptIon& e) {
        // Only the complaint about the content is given the path here; errors in opening or
        // reading pass through unchanged.
        throw platform::EFileError(path + " is not a description file: " + e.what() + ".");
    }
}

void WriteDescriptIon(const std::string& path, const TDescriptIon& file) {
    // The bytes are complete before the replacing begins, so a failure in building them leaves the
    // old file in place.
    const std::string bytes = DescriptIonBytes(file);
    platform::ReplaceFileAtomically(
        path, [&bytes](const std::function<void(std::string_view)>& put) { put(bytes); });
}

std::vector<TFilePick> DescriptIonPicks(const TDescriptIon& file, std::uint8_t kind) {
    // Readers take the last line of a name.
    std::vector<bool> hidden(file.Lines.size(), false);
    std::unordered_set<std::string> seen;
    for (std::size_t i = file.Lines.size(); i-- > 0;)
        if (file.Lines[i].IsEntry && !seen.insert(file.Lines[i].Name).second)
            hidden[i] = true;
    std::vector<TFilePick> picks;
    for (std::size_t i = 0; i < file.Lines.size(); ++i) {
        const TDescriptLine& line = file.Lines[i];
        if (!line.IsEntry || hidden[i])
            continue;
        TFilePick pick;
        const std::string_view dsc = line.Description();
        if (file.Unicode()) {
            pick.Source = line.Name;
            pick.Name = CatalogNameOfUtf8(line.Name, kind);
            const TCheckedText text = Utf8ToWin1252(dsc);
            pick.Dsc = CheckDescription(text.Text);
            // CheckDescription sees only the converted text, so what the conversion found must be
            // added to its flags.
            pick.Dsc.Flags |= text.Flags;
        } else {
            // Source is UTF-8 for both kinds of file, while the name goes to the catalog check in
            // its own code.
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
    // Keeps the entry whose line sorts first; on a tie, the one met first stays.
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
        // Entries without a description are skipped before the choice, so they cannot displace one
        // that has it.
        const std::string dsc = LineDsc(std::string(line));
        if (dsc.empty())
            continue;
        const std::string name(StrTrimTrailView(Column(line, Layout.FnmPos, Layout.FnmLen)));
        // Lines in group order are turned round for the comparison, so the same entry wins in
        // either layout.
        const std::string byName = byGroup ? GrpToFnmOrder(line) : std::string(line);
        keep(exact, name, byName, dsc);
        keep(folded, name, byName, dsc);
    }
    std::vector<TFileDescription> out;
    for (const TFolderFile& file : files) {
        // A name that gets any flag on its way into the catalog's form is given no description.
        const TCheckedText name = CatalogNameOfUtf8(file.Name, kind);
        if (name.Flags != 0)
            continue;
        auto it = exact.find(name.Text);
        if (it != exact.end()) {
            out.push_back({file.Name, it->second.dsc});
            continue;
        }
        // Reached only when no described entry has the exact spelling.
        const auto f = folded.find(name.Text);
        if (f != folded.end())
            out.push_back({file.Name, f->second.dsc});
    }
    return out;
}

bool AsksForEncoding(const TDescriptIon& file, const std::vector<TFileDescription>& wanted) {
    if (file.Code != TDescriptCode::dcWin1252)
        return false;
    if (file.Lines.empty())
        return true;
    // A byte above 127 in a file not taken for UTF-8 already settles it as Windows-1252. The whole
    // line counts here, Ctrl+D area included.
    for (const TDescriptLine& line : file.Lines)
        if (!IsAscii(line.Text))
            return false;
    for (const TFileDescription& w : wanted)
        if (!IsAscii(w.FileName) || !IsAscii(w.Description))
            return true;
    return false;
}

TMergeResult MergeDescriptions(TDescriptIon& file, const std::vector<TFileDescription>& wanted,
                               const std::vector<std::string>& folderFiles) {
    if (file.Unicode())
        return Merge(file, wanted, folderFiles, TMergeScope::msAll);
    // Windows-1252 bytes may happen to form UTF-8; a file they would make read as UTF-8 is
    // not written so, first by leaving out what adds such bytes, else by changing nothing.
    const std::vector<TDescriptLine> before = file.Lines;
    // The bytes C3 A9 are two characters in Windows-1252 but one in UTF-8; a file whose only high
    // bytes were these would change its meaning when read again. Each try starts from the same
    // lines, and only the counts of the try that is kept are returned.
    for (const TMergeScope scope : {TMergeScope::msAll, TMergeScope::msAscii}) {
        TMergeResult result = Merge(file, wanted, folderFiles, scope);
        if (!ReadsAsUtf8(file.Lines))
            return result;
        // Also takes back a line end that Merge gave to the last line.
        file.Lines = before;
    }
    // Changes no line; it only sorts the wanted files into unchanged and unwritable.
    return Merge(file, wanted, folderFiles, TMergeScope::msNone);
}

} // namespace qiva
