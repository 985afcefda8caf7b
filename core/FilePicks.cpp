// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FilePicks.h"

#include "core/QivaGlob.h"
#include "platform/base/TextCompare.h"
#include "text/QivaStr.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace qiva {

using platform::CompareText;

namespace {

// Turns folder files into picks, marks the names already taken and plans the lines to add.
// FolderPicks builds the list, MarkPicks sets the marks and the first check state, the two editing
// functions update one pick, and PlanAdd makes lines of what is checked. The caller's vector is
// the shared state, and its order matters, because "above" and each index refer to positions in
// it. Names are compared with CompareText throughout.
void MarkSameNames(std::vector<TFilePick>& picks) {
    std::vector<int> order(picks.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted, so the picks stay in place. The sort must be stable for the earliest of
    // equal names to come first and stay unmarked: b, a, a gives the order 1, 2, 0, and only pick
    // 2 is marked.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CompareText(picks[std::size_t(a)].Name.Text, picks[std::size_t(b)].Name.Text) < 0;
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        TFilePick& pick = picks[std::size_t(order[i])];
        pick.SameAsAbove =
            i > 0 && CompareText(picks[std::size_t(order[i - 1])].Name.Text, pick.Name.Text) == 0;
    }
}

} // namespace

std::vector<TFilePick> FolderPicks(const std::vector<TFolderFile>& files, std::uint8_t kind) {
    std::vector<TFilePick> picks;
    picks.reserve(files.size());
    for (const TFolderFile& file : files) {
        TFilePick pick;
        pick.Source = file.Name;
        pick.Size = std::to_string(file.Size);
        pick.Date = FileDateText(file.Modified);
        pick.Name = CatalogNameOfUtf8(file.Name, kind);
        picks.push_back(std::move(pick));
    }
    return picks;
}

TCatalogNames::TCatalogNames(const platform::TSortedLines& lines) {
    names_.reserve(std::size_t(lines.Count()));
    // The names are copied, so this is a snapshot: lines added to the list later are not found by
    // Has.
    for (int i = 0; i < lines.Count(); ++i)
        names_.emplace_back(StrTrimTrailView(Column(lines[i], Layout.FnmPos, Layout.FnmLen)));
    // In file-name order the lines come sorted by their names already.
    const auto less = [](const std::string& a, const std::string& b) {
        return CompareText(a, b) < 0;
    };
    // Has searches by halves and relies on this order. The check is one linear pass and spares the
    // sort when the names already stand right.
    if (!std::is_sorted(names_.begin(), names_.end(), less))
        std::sort(names_.begin(), names_.end(), less);
}

bool TCatalogNames::Has(std::string_view name) const {
    const auto it = std::lower_bound(
        names_.begin(), names_.end(), name,
        [](const std::string& a, std::string_view b) { return CompareText(a, b) < 0; });
    return it != names_.end() && CompareText(*it, name) == 0;
}

void MarkPicks(std::vector<TFilePick>& picks, const TCatalogNames& catalog) {
    // Must come before the loop, which reads SameAsAbove to decide Checked.
    MarkSameNames(picks);
    for (TFilePick& pick : picks) {
        pick.InCatalog = catalog.Has(pick.Name.Text);
        pick.Checked = pick.Fits() && !pick.InCatalog && !pick.SameAsAbove;
    }
}

void RenamePick(std::vector<TFilePick>& picks, int index, std::string_view typedName,
                std::uint8_t kind, const TCatalogNames& catalog) {
    // at() throws for an index outside the list; a negative one becomes a huge size_t and throws
    // too.
    TFilePick& pick = picks.at(std::size_t(index));
    pick.Name = CheckTypedName(typedName, kind);
    pick.InCatalog = catalog.Has(pick.Name.Text);
    // Unlike in MarkPicks, the marks do not uncheck a pick the user has just edited; PlanAdd still
    // skips it if its line is taken.
    pick.Checked = pick.Fits();
    // One new name can change the marks of others: with two picks "A", renaming the first to "B"
    // clears the mark of the second. The second's Checked stays as it was.
    MarkSameNames(picks);
}

void RedescribePick(std::vector<TFilePick>& picks, int index, std::string_view typedText) {
    TFilePick& pick = picks.at(std::size_t(index));
    pick.Dsc = CheckDescription(typedText);
    // The marks depend on names alone, so a new description leaves them standing.
    pick.Checked = pick.Fits();
}

int FirstUnfitPick(const std::vector<TFilePick>& picks) {
    for (std::size_t i = 0; i < picks.size(); ++i)
        if (picks[i].Checked && !picks[i].Fits())
            return int(i);
    return -1;
}

TAddPlan PlanAdd(const std::vector<TFilePick>& picks, const std::string& group,
                 const std::function<bool(const std::string&)>& exists) {
    TAddPlan plan;
    std::set<std::string, platform::TextLess> taken;
    for (const TFilePick& pick : picks) {
        // Only Checked counts here, not Fits; FirstUnfitPick tells beforehand whether a checked
        // pick does not fit.
        if (!pick.Checked)
            continue;
        std::string line = MakeLine(pick.Name.Text, group, pick.Dsc.Text);
        // Whole lines are compared, not names, so a pick marked InCatalog or SameAsAbove is not
        // skipped for the mark itself.
        if (exists(line) || taken.count(line) > 0) {
            ++plan.Skipped;
            continue;
        }
        // The set takes its copy before the line is moved into the plan; the other way round it
        // would store a moved-from string.
        taken.insert(line);
        plan.Lines.push_back(std::move(line));
        ++plan.Added;
    }
    return plan;
}

} // namespace qiva
