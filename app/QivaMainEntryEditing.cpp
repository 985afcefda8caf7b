// SPDX-License-Identifier: GPL-3.0-or-later
// Adding, changing and deleting entries, and editing the group list.
#include "app/ErrorBox.h"
#include "app/QivaMain.h"

#include "core/FileNames.h"
#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEchg.h"
#include "dialogs/QivaEdel.h"
#include "dialogs/QivaGLst.h"
#include "text/QivaStr.h"

namespace qiva {

using platform::mrOk;
using platform::TComponent;
using platform::TEditCharCase;

// Lets the user add, change and delete entries and edit the group list through modal dialogs. The
// fields are filled first; adding and changing then show the dialog again until its input passes
// the checks or the user cancels. What is accepted becomes a named TCatalogEdit for ApplyEdit,
// which takes rows to delete by index and lines to add by text, and the toolbar is updated
// afterwards.
void TMainWnd::PrepareNameField(TEntryForm& form) {
    const bool dos = Settings.CatType == ctDos;
    form.TxtFnm.SetCharCase(dos ? TEditCharCase::ecUpperCase : TEditCharCase::ecNormal);
    form.TxtFnm.SetWidth(dos ? 120 : 440);
    form.TxtFnm.SetMaxLength(Layout.FnmLen);
}

// Trims the start of each field before joining them, so leading blanks neither reach the catalog
// nor hide a duplicate from LineExists.
std::string TMainWnd::DialogLine(TEntryForm& form) {
    return MakeLine(StrTrimLead(form.TxtFnm.Text()), StrTrimLead(form.TxtGrp.Text()),
                    StrTrimLead(form.TxtDsc.Text()));
}

bool TMainWnd::LineExists(const std::string& line) {
    return ListBox.IndexOf(line) >= 0;
}

void TMainWnd::MnuEditAddClick(TComponent*) {
    AddEntry({});
}

// The Add command comes here with an empty offer, and a single file dropped on the list with its
// name.
void TMainWnd::AddEntry(const TCheckedText& offered) {
    PrepareNameField(*DlgAdd);
    DlgAdd->TxtFnm.SetText(offered.Text);
    DlgAdd->TxtDsc.SetText("");
    DlgAdd->TxtGrp.SetItems(GroupList->ToVector());
    DlgAdd->TxtGrp.SetItemIndex(-1);
    DlgAdd->SetActiveControl(&DlgAdd->TxtFnm);
    for (;;) {
        const int result = DlgAdd->ShowModal();
        const std::string line = DialogLine(*DlgAdd);
        if (result != mrOk)
            return;
        if (ShowErrorIf(StrTrimLead(DlgAdd->TxtFnm.Text()).empty(), "Need non-empty Name field"))
            continue;
        // Only an offered name can be too long or hold stand-ins for what the code page
        // lacks: typing is held to the field's rules. It is never cut.
        const TCheckedText typed = CheckTypedName(DlgAdd->TxtFnm.Text(), Settings.CatType);
        // The offer's flags count only while its text stands unedited. After any edit they no
        // longer describe the name, and the flags of the typed text decide alone.
        const bool standIns = (offered.Flags & (nfNotInCodePage | nfControl)) &&
                              DlgAdd->TxtFnm.Text() == offered.Text;
        if (ShowErrorIf((typed.Flags & nfTooLong) || standIns,
                        "Cannot add:\r\"" + DlgAdd->TxtFnm.Text() + "\"\rName: " +
                            FlagText(standIns ? offered.Flags : typed.Flags, Settings.CatType) +
                            "; edit it."))
            continue;
        if (ShowErrorIf(LineExists(line), "Cannot add:\r\"" + line + "\"\rEntry already exists."))
            continue;
        TCatalogEdit edit;
        edit.Name = "add " + EntryName(line);
        edit.AddLines.Add(line);
        // One line was added, so the first row ApplyEdit returns is the one to select.
        ListBox.SetItemIndex(ApplyEdit(edit).front());
        UpdateToolbar();
        return;
    }
}

void TMainWnd::MnuEditChangeClick(TComponent*) {
    const int selected = ListBox.ItemIndex();
    if (selected < 0)
        return;
    const std::string oldLine = ListBox.Items(selected);
    PrepareNameField(*DlgChange);
    DlgChange->TxtFnm.SetText(LineFnm(oldLine));
    DlgChange->TxtDsc.SetText(LineDsc(oldLine));
    DlgChange->TxtGrp.SetItems(GroupList->ToVector());
    DlgChange->TxtGrp.SetItemIndex(GroupList->IndexOf(LineGrp(oldLine)));
    // A group missing from the group list has no index. Its text is shown instead, so that
    // changing another field does not lose the group.
    if (DlgChange->TxtGrp.ItemIndex() < 0)
        DlgChange->TxtGrp.SetText(LineGrp(oldLine));
    DlgChange->SetActiveControl(&DlgChange->TxtFnm);
    for (;;) {
        const int result = DlgChange->ShowModal();
        const std::string line = DialogLine(*DlgChange);
        if (result != mrOk)
            return;
        // This must come before the LineExists test, which would find the unchanged entry itself
        // and report it as a duplicate.
        if (line == oldLine)
            return;
        if (ShowErrorIf(StrTrimLead(DlgChange->TxtFnm.Text()).empty(), "Need non-empty Name field"))
            continue;
        if (ShowErrorIf(LineExists(line),
                        "Cannot change to:\r\"" + line + "\"\rEntry already exists."))
            continue;
        // One step: a failure to put the new line in puts the old one back.
        TCatalogEdit edit;
        edit.Name = "change " + EntryName(oldLine);
        edit.DeleteRows = {selected};
        edit.AddLines.Add(line);
        ListBox.SetItemIndex(ApplyEdit(edit).front());
        UpdateToolbar();
        return;
    }
}

void TMainWnd::MnuEditDeleteClick(TComponent*) {
    const int selected = ListBox.ItemIndex();
    // DeleteSelectedRows is tried first; when it returns true the command ends here. Otherwise the
    // one selected row is shown for confirmation.
    if (selected < 0 || DeleteSelectedRows())
        return;
    const std::string line = ListBox.Items(selected);
    DlgDelete->TxtFnm.SetCaption(LineFnm(line));
    DlgDelete->TxtDsc.SetCaption(LineDsc(line));
    DlgDelete->TxtGrp.SetCaption(LineGrp(line));
    if (DlgDelete->ShowModal() != mrOk)
        return;
    TCatalogEdit edit;
    edit.Name = "delete " + EntryName(line);
    edit.DeleteRows = {selected};
    ApplyEdit(edit);
    ListBox.SetItemIndex(-1);
    UpdateToolbar();
}

void TMainWnd::MnuEditGrpListClick(TComponent*) {
    TListBox& working = DlgGrpLst->GrpList;
    // The dialog works on a copy of the groups, so cancelling leaves GroupList as it was.
    working.Clear();
    working.AddBulk([this](const std::function<void(std::string_view)>& add) {
        for (int i = 0; i < GroupList->Count(); ++i)
            add((*GroupList)[i]);
    });
    DlgGrpLst->Changed = false;
    DlgGrpLst->SetShowHint(Settings.Hints);
    // OK with nothing changed makes no edit.
    if (DlgGrpLst->ShowModal() == mrOk && DlgGrpLst->Changed) {
        // The history takes the list in the dialog's order, keeping the first of equal names.
        TCatalogEdit edit;
        edit.Name = "group list";
        edit.SetGroups = true;
        edit.Groups = working.Lines().ToVector();
        ApplyEdit(edit);
        // The edit holds its own copy of the names, so the dialog's list can be emptied.
        working.Clear();
        ListBox.Repaint();
        UpdateToolbar();
    }
}

} // namespace qiva
