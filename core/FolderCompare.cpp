// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FolderCompare.h"

#include "core/FileNames.h"
#include "core/QivaGlob.h"
#include "platform/base/Parallel.h"
#include "platform/base/TextCompare.h"
#include "text/QivaStr.h"

#include <algorithm>
#include <atomic>
#include <iterator>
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

    // The rows are looked up on the cores, a stretch each, and the stretches' findings put
    // together in row order. The marks are only ever set, so any order of setting gives the
    // same marks.
    std::vector<char> paired(files.size(), 0);
    const std::size_t count = std::size_t(lines.Count());
    const std::size_t stretch =
        std::max<std::size_t>(16384, count / (8 * platform::WorkerCount()) + 1);
    std::vector<std::vector<TMissingEntry>> found((count + stretch - 1) / stretch);
    platform::ParallelFor(found.size(), [&](std::size_t s) {
        const std::size_t end = std::min(count, (s + 1) * stretch);
        std::vector<TMissingEntry>& missing = found[s];
        for (std::size_t row = s * stretch; row < end; ++row) {
            const std::string_view name = EntryName(lines[int(row)]);
            if (const auto at = idOf.find(name); at != idOf.end()) {
                std::atomic_ref<char>(named[at->second]).store(1, std::memory_order_relaxed);
                continue;
            }
            TMissingEntry entry{int(row), {}};
            if (kind != ctDos)
                if (const auto at = byFolded.find(name); at != byFolded.end()) {
                    entry.CaseOnly = names[at->second];
                    std::atomic_ref<char>(paired[at->second]).store(1, std::memory_order_relaxed);
                }
            missing.push_back(std::move(entry));
        }
    });
    TFolderComparison result;
    std::size_t total = 0;
    for (const auto& missing : found)
        total += missing.size();
    result.Missing.reserve(total);
    for (auto& missing : found)
        std::move(missing.begin(), missing.end(), std::back_inserter(result.Missing));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!paired[i] && !named[id[i]])
            result.Unlisted.push_back(i);
    return result;
}

} // namespace qiva
