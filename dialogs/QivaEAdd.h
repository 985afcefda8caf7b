// SPDX-License-Identifier: GPL-3.0-or-later
// The add dialog, and the entry form it shares with the change dialog.
#pragma once

#include "platform/ui/Forms.h"

namespace qiva {

using platform::TBevel;
using platform::TButton;
using platform::TButtonKind;
using platform::TComboBox;
using platform::TComboStyle;
using platform::TComponent;
using platform::TEdit;
using platform::TForm;
using platform::TLabel;
using platform::TSpeedButton;

// Places of the controls that differ between the add and the change dialog.
struct TEntryFormPlaces {
    int FnmWidth;
    int LblGrpLeft, LblGrpWidth;
    int GrpLeft;
    int ClearLeft;
};

class TEntryForm : public TForm {
public:
    TBevel Bevel1{this};
    TLabel LblFnm{this};
    TEdit TxtFnm{this};
    TLabel LblGrp{this};
    TComboBox TxtGrp{this, TComboStyle::csDropDownList};
    TSpeedButton BtnClearGrp{this};
    TLabel LblClearGroup1{this};
    TLabel LblClearGroup2{this};
    TLabel LblDsc{this};
    TEdit TxtDsc{this};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};

    void BtnClearGrpClick(TComponent* Sender);

protected:
    TEntryForm(const std::string& caption, const TEntryFormPlaces& places);
};

class TDlgAdd : public TEntryForm {
public:
    TDlgAdd();
};

extern TDlgAdd* DlgAdd;

} // namespace qiva
