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
using platform::TSortedLines;

void TMainWnd::PrepareNameField(TEntryForm& form) {
    const bool dos = Settings.CatType == ctDos;
    form.TxtFnm.SetCharCase(dos ? TEditCharCase::ecUpperCase : TEditCharCase::ecNormal);
    form.TxtFnm.SetWidth(dos ? 120 : 440);
    form.TxtFnm.SetMaxLength(Layout.FnmLen);
}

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
        const bool standIns = (offered.Flags & (nfNotInCodePage | nfControl)) &&
                              DlgAdd->TxtFnm.Text() == offered.Text;
        if (ShowErrorIf((typed.Flags & nfTooLong) || standIns,
                        "Cannot add:\r\"" + DlgAdd->TxtFnm.Text() + "\"\rName: " +
                            FlagText(standIns ? offered.Flags : typed.Flags, Settings.CatType) +
                            "; edit it."))
            continue;
        if (ShowErrorIf(LineExists(line), "Cannot add:\r\"" + line + "\"\rEntry already exists."))
            continue;
        const int index = ListBox.Add(line);
        if (index >= 0)
            ListBox.SetItemIndex(index);
        Modified = true;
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
    if (DlgChange->TxtGrp.ItemIndex() < 0)
        DlgChange->TxtGrp.SetText(LineGrp(oldLine));
    DlgChange->SetActiveControl(&DlgChange->TxtFnm);
    for (;;) {
        const int result = DlgChange->ShowModal();
        const std::string line = DialogLine(*DlgChange);
        if (result != mrOk)
            return;
        if (line == oldLine)
            return;
        if (ShowErrorIf(StrTrimLead(DlgChange->TxtFnm.Text()).empty(), "Need non-empty Name field"))
            continue;
        if (ShowErrorIf(LineExists(line),
                        "Cannot change to:\r\"" + line + "\"\rEntry already exists."))
            continue;
        // The new line goes in before the old one leaves, so a failure loses nothing.
        int index = ListBox.Add(line);
        const int old = index <= selected ? selected + 1 : selected;
        ListBox.Delete(old);
        if (old < index)
            --index;
        if (index >= 0)
            ListBox.SetItemIndex(index);
        Modified = true;
        UpdateToolbar();
        return;
    }
}

void TMainWnd::MnuEditDeleteClick(TComponent*) {
    const int selected = ListBox.ItemIndex();
    if (selected < 0)
        return;
    const std::string line = ListBox.Items(selected);
    DlgDelete->TxtFnm.SetCaption(LineFnm(line));
    DlgDelete->TxtDsc.SetCaption(LineDsc(line));
    DlgDelete->TxtGrp.SetCaption(LineGrp(line));
    if (DlgDelete->ShowModal() != mrOk)
        return;
    ListBox.Delete(selected);
    ListBox.SetItemIndex(-1);
    Modified = true;
    UpdateToolbar();
}

void TMainWnd::MnuEditGrpListClick(TComponent*) {
    TListBox& working = DlgGrpLst->GrpList;
    working.Clear();
    working.AddBulk([this](const std::function<void(std::string_view)>& add) {
        for (int i = 0; i < GroupList->Count(); ++i)
            add((*GroupList)[i]);
    });
    DlgGrpLst->Changed = false;
    DlgGrpLst->SetShowHint(Settings.Hints);
    if (DlgGrpLst->ShowModal() == mrOk && DlgGrpLst->Changed) {
        GroupList->Clear();
        const TSortedLines& names = working.Lines();
        GroupList->AddBulk([&names](const std::function<void(std::string_view)>& add) {
            for (int i = 0; i < names.Count(); ++i)
                add(names[i]);
        });
        working.Clear();
        Modified = true;
        ListBox.Repaint();
        UpdateToolbar();
    }
}

} // namespace qiva
