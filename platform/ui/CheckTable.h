// SPDX-License-Identifier: GPL-3.0-or-later
// A table of rows with a check box in the first column, over a model: rows are asked for
// their texts when shown, so a table of a hundred thousand files costs no widget or string
// per row. Columns may be editable; what is typed there is held to the code page, an upper
// case when asked, and a maximum length.
#pragma once

#include "platform/ui/Forms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct TCheckColumn {
    std::string Caption;
    int Width = 80;
    // The texts are paths in the file system's bytes; otherwise Windows-1252.
    bool Path = false;
    TAlignment Alignment = TAlignment::taLeftJustify;
    bool Editable = false;
    // 0 is no limit; it limits typing only.
    int MaxLength = 0;
    bool UpperCase = false;
};

enum class TRowMark { rmNormal, rmDim, rmWarn };

class TCheckTable : public TControl {
public:
    explicit TCheckTable(TWinParent* parent);
    ~TCheckTable() override;

    void SetColumns(const std::vector<TCheckColumn>& columns);
    // Without check boxes the table is a list to pick one row from; no row is ever checked.
    void SetCheckBoxes(bool shown);
    // A new set of rows, all unchecked; their texts and marks come from OnCell and OnMark.
    void SetRowCount(int count);
    int RowCount() const;
    // The texts of the rows changed.
    void RowsChanged();

    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    int ItemIndex() const;
    void SetItemIndex(int row);

    std::function<std::string(int row, int column)> OnCell;
    std::function<TRowMark(int row)> OnMark;
    // The user checked or unchecked a row.
    std::function<void(int row)> OnCheck;
    // The user typed a new text into a cell (code page bytes, or a path).
    std::function<void(int row, int column, const std::string& text)> OnEdited;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
