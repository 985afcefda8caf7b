// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FolderCompare.h"

#include "core/FileNames.h"
#include "core/QivaGlob.h"
#include "platform/base/TextCompare.h"
#include "text/QivaStr.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace qiva {

namespace {

std::string_view EntryName(std::string_view line) {
    std::string_view name = Column(line, Layout.FnmPos, Layout.FnmLen);
    while (!name.empty() && IsBlank(static_cast<unsigned char>(name.back())))
        name.remove_suffix(1);
    return name;
}

// Names that differ in letter case alone hash and compare alike.
struct TFoldedHash {
    std::size_t operator()(std::string_view s) const {
        std::size_t h = 1469598103934665603ull;
        for (const char c : s)
            h = (h ^ platform::FoldByte(static_cast<unsigned char>(c))) * 1099511628211ull;
        return h;
    }
};
struct TFoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (platform::FoldByte(static_cast<unsigned char>(a[i])) !=
                platform::FoldByte(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};

} // namespace

TFolderComparison CompareWithFolder(const platform::TSortedLines& lines,
                                    const std::vector<TFolderFile>& files, std::uint8_t kind) {
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const TFolderFile& file : files)
        names.push_back(CatalogNameOfUtf8(file.Name, kind).Text);
    // Each name once (several files may share a DOS name), with whether an entry has it.
    std::unordered_map<std::string_view, std::size_t> idOf;
    std::vector<std::size_t> id(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        id[i] = idOf.emplace(names[i], idOf.size()).first->second;
    std::vector<char> named(idOf.size(), 0);
    // The first file of each name in other letter case: the one a case-only difference is
    // told with.
    std::unordered_map<std::string_view, std::size_t, TFoldedHash, TFoldedEqual> byFolded;
    if (kind != ctDos)
        for (std::size_t i = 0; i < names.size(); ++i)
            byFolded.emplace(names[i], i);

    TFolderComparison result;
    std::vector<char> paired(files.size(), 0);
    for (int row = 0; row < lines.Count(); ++row) {
        const std::string_view name = EntryName(lines[row]);
        if (const auto at = idOf.find(name); at != idOf.end()) {
            named[at->second] = 1;
            continue;
        }
        TMissingEntry missing{row, {}};
        if (kind != ctDos)
            if (const auto at = byFolded.find(name); at != byFolded.end()) {
                missing.CaseOnly = names[at->second];
                paired[at->second] = 1;
            }
        result.Missing.push_back(std::move(missing));
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!paired[i] && !named[id[i]])
            result.Unlisted.push_back(i);
    return result;
}

} // namespace qiva
