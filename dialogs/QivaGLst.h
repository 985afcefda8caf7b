// The group list editor: a working copy of the group names, edited in place.
#pragma once

#include "CommonDialogs.h"
#include "Forms.h"
#include "Menus.h"

namespace qiva {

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
