// SPDX-License-Identifier: GPL-3.0-or-later
// The group list editor: a working copy of the group names, edited in place.
#pragma once

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace qiva {

using platform::TBevel;
using platform::TButton;
using platform::TButtonKind;
using platform::TComponent;
using platform::TFont;
using platform::TFontDialog;
using platform::TForm;
using platform::TListBox;
using platform::TMainMenu;
using platform::TMenuItem;
using platform::TPanel;
using platform::TPopupMenu;
using platform::TSpeedButton;

class TDlgGrpLst : public TForm {
public:
    TDlgGrpLst();
    void FormCreate() override;

    TMainMenu MainMenu;
    TMenuItem MnuEdit{"&Edit"};
    TMenuItem MnuEditAdd{"&Add", "Ins"};
    TMenuItem MnuEditChg{"&Change", "Enter"};
    TMenuItem MnuEditDel{"&Delete", "Del"};
    TMenuItem Options1{"&Options"};
    TMenuItem MnuOptionsFont{"&Font..."};
    TPopupMenu PopupMenu;
    TMenuItem PopAdd{"Add", "Ins"};
    TMenuItem PopChange{"Change", "Enter"};
    TMenuItem PopDelete{"Delete", "Del"};

    TPanel Toolbar{this};
    TSpeedButton BtnAdd{&Toolbar};
    TSpeedButton BtnChange{&Toolbar};
    TSpeedButton BtnDelete{&Toolbar};
    TSpeedButton BtnFont{&Toolbar};
    TBevel Bevel1{this};
    TListBox GrpList{this};
    TButton OKBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
    TButton BitBtn1{this, TButtonKind::bkHelp};
    TFontDialog DlgGrpFont;

    // Set by every edit of the working copy.
    bool Changed = false;

    void MnuEditClick(TComponent* Sender);
    void MnuEditAddClick(TComponent* Sender);
    void MnuEditChgClick(TComponent* Sender);
    void MnuEditDelClick(TComponent* Sender);
    void MnuOptionsFontClick(TComponent* Sender);
    void PopupMenuPopup(TComponent* Sender);
    void DlgGrpFontApply(TComponent* Sender);
    void UpdateButtons();

private:
    void SetListFont(const TFont& font);
};

extern TDlgGrpLst* DlgGrpLst;
// The font the list takes at creation: the one the settings gave the main window.
extern const TFont* GrpListFontSource;

} // namespace qiva
