// SPDX-License-Identifier: GPL-3.0-or-later
// The sorted line store against a plain sorted vector: additions one by one and in bulk,
// deletions and finds, with duplicates accepted (the list box) or ignored (string lists).
#include "fuzz/FuzzInput.h"
#include "platform/base/StringList.h"
#include "platform/base/TextCompare.h"

#include <algorithm>
#include <string>
#include <vector>

using platform::CompareText;
using platform::TextLess;
using platform::TSortedLines;
using qiva::fuzz::Check;
using qiva::fuzz::TInput;

namespace {

// The rules written out: a line goes after its equals, or is not added when equals are
// ignored; Find names the first equal line or the place the line would take.
struct TModel {
    bool duplicates;
    std::vector<std::string> lines;

    int Add(const std::string& line) {
        const auto first = std::lower_bound(lines.begin(), lines.end(), line, TextLess());
        if (!duplicates && first != lines.end() && CompareText(*first, line) == 0)
            return int(first - lines.begin());
        const auto at = std::upper_bound(lines.begin(), lines.end(), line, TextLess());
        return int(lines.insert(at, line) - lines.begin());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TInput in(data, size);
    const bool duplicates = in.Byte() & 1;
    TSortedLines store(duplicates);
    TModel model{duplicates, {}};
    while (!in.Empty()) {
        switch (in.Byte() % 5) {
        case 0: {
            const std::string line = in.Byte() % 8 ? in.Word(6) : in.Text(300);
            Check(store.Add(line) == model.Add(line));
            break;
        }
        case 1: {
            // Bulk against one by one, from the current content.
            std::vector<std::string> batch;
            for (int n = in.Byte() % 40; n > 0 && !in.Empty(); --n)
                batch.push_back(in.Word(5));
            store.AddBulk(batch);
            for (const std::string& line : batch)
                model.Add(line);
            break;
        }
        case 2:
            if (!model.lines.empty()) {
                const int at = int(in.Byte() % model.lines.size());
                store.Delete(at);
                model.lines.erase(model.lines.begin() + at);
            }
            break;
        case 3: {
            const std::string line = in.Word(6);
            int index = -1;
            const bool found = store.Find(line, index);
            const auto first =
                std::lower_bound(model.lines.begin(), model.lines.end(), line, TextLess());
            Check(index == int(first - model.lines.begin()));
            Check(found == (first != model.lines.end() && CompareText(*first, line) == 0));
            Check(store.IndexOf(line) == (found ? index : -1));
            break;
        }
        case 4:
            if (in.Byte() % 16 == 0) {
                store.Clear();
                model.lines.clear();
            }
            break;
        }
        Check(store.Count() == int(model.lines.size()));
    }
    Check(store.ToVector() == model.lines);
    return 0;
}
