// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QivaAbou.h"

#include "core/BuildInfo.h"
#include "dialogs/DialogStyle.h"
#include "dialogs/Glyphs.h"

namespace qiva {

using platform::clBlack;
using platform::TAlignment;
using platform::TBevelCut;
using platform::TComponent;
using platform::TFont;
using platform::TForm;
using platform::TFormStyle;

// Lays out the about box and fills in its texts. The constructor names the controls, then sets
// their places, fonts and click handlers, while FormShow supplies the captions of the labels.
// Until the form is shown those labels have no text from this file. The global pointer starts null
// and is not assigned here, so whoever creates the form has to set it.
TAboutBox* AboutBox = nullptr;

namespace {

// The sign is the single Latin-1 byte A9, not UTF-8. The space after it also ends the hex escape,
// which would otherwise swallow the digits of the year.
const std::string CopyrightLine = "Copyright \xa9 2026 the Scrivello team";
const std::string EmailLine = "scrivello@example.org";
const std::string WebsiteLine = "https://scrivello.example.org";

} // namespace

TAboutBox::TAboutBox() : TForm(TFormStyle::fsDialog) {
    NameComponents({{this, "AboutBox"},
                    {&Panel1, "Panel1"},
                    {&Description, "Description"},
                    {&ProgIdn, "ProgIdn"},
                    {&ProgramIcon, "ProgramIcon"},
                    {&Copyright, "Copyright"},
                    {&Email, "Email"},
                    {&Website, "Website"},
                    {&OKButton, "OKButton"}});
    SetUpDialog(*this, "About this program", 346, 260);
    // Has to follow SetUpDialog, which gives the form the common dialog font.
    SetFont(TFont("System", -13, clBlack, {true, false, false, false}));
    const TFont title("MS Sans Serif", -19, clBlack, {true, false, false, false});
    const TFont line("System", -13, clBlack, {true, false, false, false});

    Panel1.SetBounds(9, 7, 329, 194);
    Panel1.SetBevel(TBevelCut::bvNone, TBevelCut::bvLowered, 2);
    Description.SetBounds(9, 12, 312, 25);
    Description.SetAlignment(TAlignment::taCenter);
    Description.SetFont(title);
    ProgIdn.SetBounds(9, 40, 312, 27);
    ProgIdn.SetAlignment(TAlignment::taCenter);
    ProgIdn.SetWordWrap(true);
    ProgIdn.SetFont(title);
    ProgramIcon.SetBounds(139, 57, 64, 64);
    ProgramIcon.SetPicture(GlyphXpm(TGlyph::AboutPicture));
    // The three lines differ only in label and top, 23 apart. The first element spells out
    // std::pair so that the type of the list can be deduced.
    for (auto [label, top] : {std::pair{&Copyright, 110}, {&Email, 133}, {&Website, 156}}) {
        label->SetBounds(9, top, 312, 18);
        label->SetAlignment(TAlignment::taCenter);
        label->SetFont(line);
    }
    // The handlers capture this; they are held by labels that are members of the form.
    Email.OnClick = [this](TComponent* s) { EmailClick(s); };
    Website.OnClick = [this](TComponent* s) { WebsiteClick(s); };
    OKButton.SetBounds(128, 215, 90, 30);
    OKButton.SetFont(TFont("MS Sans Serif", -12, clBlack, {true, false, false, false}));
    SetActiveControl(&OKButton);
}

// Sets the same texts at every showing, so a caption changed in between does not last.
void TAboutBox::FormShow() {
    Description.SetCaption("Scrivello");
    // The std::string comes first so that + joins text from there on.
    ProgIdn.SetCaption(std::string("QIVA v") + ProgramVersion + " (16 bit)");
    Copyright.SetCaption(CopyrightLine);
    Email.SetCaption(EmailLine);
    Website.SetCaption(WebsiteLine);
}

void TAboutBox::EmailClick(TComponent*) {}

void TAboutBox::WebsiteClick(TComponent*) {}

} // namespace qiva
