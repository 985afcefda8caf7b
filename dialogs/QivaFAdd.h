// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that offers many files to the catalog at once: a folder's files, files dropped
// on the list, or the lines of a descript.ion. Each row shows the name as the catalog would
// store it; rows the catalog has a name for, or that repeat a name above, start unchecked;
// a name the catalog cannot hold whole is flagged and must be edited here or left out.
#pragma once

#include "core/FilePicks.h"
#include "platform/ui/CheckTable.h"
#include "platform/ui/Forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qiva {

using platform::TButton;
using platform::TButtonKind;
using platform::TCheckTable;
using platform::TComboBox;
using platform::TComboStyle;
using platform::TComponent;
using platform::TForm;
using platform::TLabel;
using platform::TSpeedButton;

enum class TPickMode { pmFiles, pmDescriptions };

class TDlgAddFiles : public TForm {
public:
    TDlgAddFiles();

    TLabel LblSource{this};
    TCheckTable Files{this};
    TLabel LblSummary{this};
    TLabel LblGrp{this};
    TComboBox TxtGrp{this, TComboStyle::csDropDownList};
    TSpeedButton BtnClearGrp{this};
    TButton BtnCheckAll{this, TButtonKind::bkCustom, "Check &all"};
    TButton BtnCheckNone{this, TButtonKind::bkCustom, "Check &none"};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};

    // Lays the dialog out for what it offers and takes the picks, marked already. source
    // names where they come from (a folder, a file: a path).
    void Prepare(TPickMode mode, std::uint8_t kind, std::vector<TFilePick> picks,
                 const TCatalogNames& catalog, const std::string& source);
    // The picks as the user left them.
    const std::vector<TFilePick>& Picks() const { return picks_; }

    void FilesCheck(int row);
    void FilesEdited(int row, int column, const std::string& text);
    void BtnCheckAllClick(TComponent* Sender);
    void BtnCheckNoneClick(TComponent* Sender);
    void BtnClearGrpClick(TComponent* Sender);

    // The columns of the table, by mode.
    enum : int { colFile = 0, colName = 1 };
    int DescriptionColumn() const { return mode_ == TPickMode::pmDescriptions ? 2 : -1; }

private:
    std::string Cell(int row, int column) const;
    std::string Note(const TFilePick& pick) const;
    void UpdateSummary();

    TPickMode mode_ = TPickMode::pmFiles;
    std::uint8_t kind_ = 0;
    std::vector<TFilePick> picks_;
    const TCatalogNames* catalog_ = nullptr;
};

extern TDlgAddFiles* DlgAddFiles;

} // namespace qiva
