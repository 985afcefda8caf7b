// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaFAdd.h"

#include "core/QivaGlob.h"
#include "dialogs/DialogStyle.h"
#include "dialogs/Glyphs.h"

namespace qiva {

using platform::TAlignment;
using platform::TCheckColumn;
using platform::TControl;
using platform::TFormStyle;
using platform::TRowMark;

// Runs a table of candidates in which the user checks, renames and redescribes what is to go into
// the catalog. Prepare has to run first: it takes the picks, keeps the mode and kind, and sets the
// columns to match. From then on picks_ holds the state, with row i of the table standing for
// picks_[i]. The table asks Cell for its texts, while the check and edit handlers write to picks_
// and refresh the summary.
TDlgAddFiles* DlgAddFiles = nullptr;

TDlgAddFiles::TDlgAddFiles() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "DlgAddFiles"},
                    {&LblSource, "LblSource"},
                    {&Files, "Files"},
                    {&LblSummary, "LblSummary"},
                    {&LblGrp, "LblGrp"},
                    {&TxtGrp, "TxtGrp"},
                    {&BtnClearGrp, "BtnClearGrp"},
                    {&BtnCheckAll, "BtnCheckAll"},
                    {&BtnCheckNone, "BtnCheckNone"},
                    {&OKBtn, "OKBtn"},
                    {&CancelBtn, "CancelBtn"}});
    SetUpDialog(*this, "Add files", 800, 480);
    LblSource.SetBounds(8, 8, 784, 16);
    Files.SetBounds(8, 28, 784, 336);
    Files.OnCell = [this](int row, int column) { return Cell(row, column); };
    Files.OnMark = [this](int row) {
        const TFilePick& pick = picks_[std::size_t(row)];
        // Tested first, so a pick that does not fit keeps its warning even when it is also a
        // duplicate, which alone would just dim the row.
        if (!pick.Fits())
            return TRowMark::rmWarn;
        return pick.InCatalog || pick.SameAsAbove ? TRowMark::rmDim : TRowMark::rmNormal;
    };
    Files.OnCheck = [this](int row) { FilesCheck(row); };
    Files.OnEdited = [this](int row, int column, const std::string& text) {
        FilesEdited(row, column, text);
    };
    LblSummary.SetBounds(8, 370, 784, 16);
    LblGrp.SetBounds(8, 402, 190, 16);
    LblGrp.SetCaption("Group for the checked files:");
    LblGrp.SetFocusControl(&TxtGrp);
    TxtGrp.SetBounds(200, 398, 97, 23);
    TxtGrp.SetFont(FieldFont());
    TxtGrp.SetSorted(true);
    TxtGrp.SetDropDownCount(20);
    BtnClearGrp.SetBounds(300, 398, 23, 23);
    BtnClearGrp.SetGlyph(GlyphXpm(TGlyph::ClearGrp));
    BtnClearGrp.SetHint("Clear group");
    BtnClearGrp.OnClick = [this](TComponent* s) { BtnClearGrpClick(s); };
    BtnCheckAll.SetBounds(562, 396, 110, 27);
    BtnCheckAll.OnClick = [this](TComponent* s) { BtnCheckAllClick(s); };
    BtnCheckNone.SetBounds(682, 396, 110, 27);
    BtnCheckNone.OnClick = [this](TComponent* s) { BtnCheckNoneClick(s); };
    OKBtn.SetBounds(300, 440, 90, 30);
    CancelBtn.SetBounds(410, 440, 90, 30);
    SetTabOrder({&Files, &TxtGrp, &BtnCheckAll, &BtnCheckNone, &OKBtn, &CancelBtn});
    SetActiveControl(&Files);
}

void TDlgAddFiles::Prepare(TPickMode mode, std::uint8_t kind, std::vector<TFilePick> picks,
                           const TCatalogNames& catalog, const std::string& source) {
    mode_ = mode;
    kind_ = kind;
    picks_ = std::move(picks);
    // Only the address is kept, and FilesEdited follows it on a rename, so the caller's names must
    // outlive the user's editing.
    catalog_ = &catalog;
    const bool files = mode == TPickMode::pmFiles;
    SetCaption(files ? "Add files" : "Import descriptions");
    Files.SetAccessibleName(files ? "Files to add" : "Descriptions to import");
    LblSource.SetPathCaption(source);
    // With files offered, the columns come to 170 + 250 + 80 + 120 + 160 = 780 for ctLong, just
    // inside the 784 wide table, and to 690 otherwise.
    const int nameWidth = kind == ctLong ? 250 : 110;
    const TCheckColumn file{"File", kind == ctLong ? 170 : 220, true};
    const TCheckColumn name{
        "Name in catalog",     nameWidth,     false, TAlignment::taLeftJustify, true,
        NameColumnWidth(kind), kind != ctLong};
    if (files)
        Files.SetColumns({file,
                          name,
                          {"Size", 80, false, TAlignment::taRightJustify},
                          {"Modified", 120},
                          {"Note", 160}});
    else
        Files.SetColumns({file,
                          name,
                          {"Description", 220, false, TAlignment::taLeftJustify, true, 200},
                          {"Note", 160}});
    // The mode, kind and picks are in place by now, as the cell and mark callbacks read them for
    // the rows the table has.
    Files.SetRowCount(int(picks_.size()));
    for (std::size_t i = 0; i < picks_.size(); ++i)
        if (picks_[i].Checked)
            Files.SetChecked(int(i), true);
    for (TControl* c : {static_cast<TControl*>(&LblGrp), static_cast<TControl*>(&TxtGrp),
                        static_cast<TControl*>(&BtnClearGrp)})
        c->SetVisible(files);
    SetActiveControl(&Files);
    UpdateSummary();
}

// The first reason that applies wins, with the flags ahead of the duplicates: a flagged name that
// is also in the catalog shows just its flags. A pick with no reason gives an empty note.
std::string TDlgAddFiles::Note(const TFilePick& pick) const {
    if (pick.Name.Flags)
        return "name: " + FlagText(pick.Name.Flags, kind_);
    if (pick.Dsc.Flags)
        return "description: " + FlagText(pick.Dsc.Flags, kind_, true);
    if (pick.InCatalog)
        return "name in the catalog";
    if (pick.SameAsAbove)
        return "same name as a file above";
    return {};
}

std::string TDlgAddFiles::Cell(int row, int column) const {
    const TFilePick& pick = picks_[std::size_t(row)];
    switch (column) {
    case colFile:
        return pick.Source;
    case colName:
        return pick.Name.Text;
    default:
        break;
    }
    // From column 2 on the meaning depends on the mode: descriptions have text and note in 2 and
    // 3, files have size, date and note in 2, 3 and 4.
    if (mode_ == TPickMode::pmDescriptions)
        return column == 2 ? pick.Dsc.Text : Note(pick);
    if (column == 2)
        return pick.Size;
    return column == 3 ? pick.Date : Note(pick);
}

void TDlgAddFiles::UpdateSummary() {
    int checked = 0, inCatalog = 0, unfit = 0;
    for (const TFilePick& pick : picks_) {
        // The counts overlap: a checked pick whose name is in the catalog adds to both.
        checked += pick.Checked;
        inCatalog += pick.InCatalog;
        unfit += !pick.Fits();
    }
    std::string text = std::to_string(picks_.size()) + " files, " + std::to_string(checked) +
                       " checked, " + std::to_string(inCatalog) + " with a name in the catalog";
    if (unfit > 0)
        text += ", " + std::to_string(unfit) + " to edit or leave out";
    LblSummary.SetCaption(text);
}

void TDlgAddFiles::FilesCheck(int row) {
    picks_[std::size_t(row)].Checked = Files.Checked(row);
    UpdateSummary();
}

// A rename works on the whole list, since whether a row repeats a name above depends on the other
// rows. While files are offered DescriptionColumn is -1, so the second branch matches no column.
void TDlgAddFiles::FilesEdited(int row, int column, const std::string& text) {
    if (column == colName)
        RenamePick(picks_, row, text, kind_, *catalog_);
    else if (column == DescriptionColumn())
        RedescribePick(picks_, row, text);
    // The pick decides whether the row is checked after an edit, so the table's box is set from
    // it.
    Files.SetChecked(row, picks_[std::size_t(row)].Checked);
    Files.RowsChanged();
    UpdateSummary();
}

void TDlgAddFiles::BtnCheckAllClick(TComponent*) {
    for (std::size_t i = 0; i < picks_.size(); ++i) {
        // Rows that do not fit end up unchecked even if they were checked before, while duplicates
        // that fit do get checked.
        picks_[i].Checked = picks_[i].Fits();
        Files.SetChecked(int(i), picks_[i].Checked);
    }
    UpdateSummary();
}

void TDlgAddFiles::BtnCheckNoneClick(TComponent*) {
    for (std::size_t i = 0; i < picks_.size(); ++i) {
        picks_[i].Checked = false;
        Files.SetChecked(int(i), false);
    }
    UpdateSummary();
}

void TDlgAddFiles::BtnClearGrpClick(TComponent*) {
    TxtGrp.SetItemIndex(-1);
}

} // namespace qiva
