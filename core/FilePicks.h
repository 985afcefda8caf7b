// SPDX-License-Identifier: GPL-3.0-or-later
// The files offered to the catalog in one go (a folder's files, dropped files, the lines of
// a descript.ion): each shown as the catalog would store it, marked when the catalog has its
// name already or an earlier file has the same name, flagged when it does not fit. Only
// the checked files that fit are added, in one bulk step, with the duplicate rule of Add.
#pragma once

#include "core/FileNames.h"
#include "core/FolderFiles.h"
#include "platform/base/StringList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qiva {

struct TFilePick {
    std::string Source; // the file's name as found, UTF-8
    std::string Size;   // shown only; empty for a description file's line
    std::string Date;
    TCheckedText Name; // as the catalog would store it
    TCheckedText Dsc;  // a description file's description; empty for a folder's file
    bool InCatalog = false;
    bool SameAsAbove = false;
    bool Checked = false;

    bool Fits() const { return Name.Flags == 0 && Dsc.Flags == 0; }
};

// A folder's files as a catalog of the kind would take them: size and date shown.
std::vector<TFilePick> FolderPicks(const std::vector<TFolderFile>& files, std::uint8_t kind);

// The names of the catalog's entries, looked up with the catalog's letter case rule.
class TCatalogNames {
public:
    // Lines of the list in the current layout.
    explicit TCatalogNames(const platform::TSortedLines& lines);
    bool Has(std::string_view name) const;

private:
    std::vector<std::string> names_;
};

// Sets the marks of every pick; a pick starts checked when it fits and neither mark is set.
void MarkPicks(std::vector<TFilePick>& picks, const TCatalogNames& catalog);

// After the user typed a new name (or description) for one pick: checked, and marked anew,
// as it now stands. The same-name marks of all picks follow.
void RenamePick(std::vector<TFilePick>& picks, int index, std::string_view typedName,
                std::uint8_t kind, const TCatalogNames& catalog);
void RedescribePick(std::vector<TFilePick>& picks, int index, std::string_view typedText);

// The first checked pick that does not fit, or -1.
int FirstUnfitPick(const std::vector<TFilePick>& picks);

struct TAddPlan {
    std::vector<std::string> Lines; // in the current order
    int Added = 0;
    int Skipped = 0; // equal to an entry of the catalog or to an earlier checked pick
};

// The lines of the checked picks, each with the group; a line that exists (the catalog's
// test) or equals one taken before is skipped, as Add would refuse it.
TAddPlan PlanAdd(const std::vector<TFilePick>& picks, const std::string& group,
                 const std::function<bool(const std::string&)>& exists);

} // namespace qiva
