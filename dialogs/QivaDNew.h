// SPDX-License-Identifier: GPL-3.0-or-later
// Asked when an export makes a folder's descript.ion anew, or adds characters beyond ASCII
// to one that tells no encoding: the encoding to write it in. UTF-8 with a byte order mark
// is what the file managers of today read; Windows-1252 is for the DOS-era tools. A file
// that tells its encoding keeps it and is not asked about.
#pragma once

#include "core/DescriptIon.h"
#include "platform/ui/Forms.h"

#include <string>

namespace qiva {

using platform::TButton;
using platform::TButtonKind;
using platform::TComboBox;
using platform::TComboStyle;
using platform::TForm;
using platform::TLabel;

class TDlgNewDesc : public TForm {
public:
    TDlgNewDesc();

    TLabel LblFolder{this};
    TLabel LblCode{this};
    TComboBox TxtCode{this, TComboStyle::csDropDownList};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};

    // The folder of the file, and whether the file is there already; the choice stays from
    // one export to the next.
    void Prepare(const std::string& folder, bool exists);
    TDescriptCode Code() const;

    // The items of TxtCode, in their order.
    enum : int { ciUtf8Bom = 0, ciWin1252 = 1 };
};

extern TDlgNewDesc* DlgNewDesc;

} // namespace qiva
