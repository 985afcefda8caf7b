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

std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(platform::FoldByte(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

TFolderComparison CompareWithFolder(const platform::TSortedLines& lines,
                                    const std::vector<TFolderFile>& files, std::uint8_t kind) {
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const TFolderFile& file : files)
        names.push_back(CatalogNameOfUtf8(file.Name, kind).Text);
    std::unordered_set<std::string_view> inFolder(names.begin(), names.end());
    // The first file of each folded name: the one a case-only difference is told with.
    std::unordered_map<std::string, std::size_t> byFolded;
    if (kind != ctDos)
        for (std::size_t i = 0; i < names.size(); ++i)
            byFolded.emplace(Folded(names[i]), i);

    TFolderComparison result;
    std::unordered_set<std::string_view> named;
    std::vector<bool> paired(files.size(), false);
    named.reserve(std::size_t(lines.Count()));
    for (int row = 0; row < lines.Count(); ++row) {
        const std::string_view name = EntryName(lines[row]);
        named.insert(name);
        if (inFolder.count(name))
            continue;
        TMissingEntry missing{row, {}};
        if (kind != ctDos)
            if (const auto at = byFolded.find(Folded(name)); at != byFolded.end()) {
                missing.CaseOnly = names[at->second];
                paired[at->second] = true;
            }
        result.Missing.push_back(std::move(missing));
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!paired[i] && !named.count(names[i]))
            result.Unlisted.push_back(i);
    return result;
}

} // namespace qiva
