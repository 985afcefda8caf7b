// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu and the about box.
#include "app/QivaMain.h"

#include "dialogs/QivaAbou.h"
#include "platform/ui/Application.h"

namespace qiva {

using platform::Application;
using platform::HELP_CONTEXT;
using platform::HELP_INDEX;
using platform::TComponent;
using platform::THourGlass;

// Serves the Help menu from one click handler: the item that was clicked selects which help
// context is requested, and a sender other than those three opens the help index instead. The
// about box runs as a modal dialog.
void TMainWnd::MnuHelpClick(TComponent* Sender) {
    THourGlass hourGlass;
    if (Sender == &MnuHelpGeneral)
        Application.HelpCommand(HELP_CONTEXT, hcGeneral);
    else if (Sender == &MnuHelpMainData)
        Application.HelpCommand(HELP_CONTEXT, hcMainData);
    else if (Sender == &MnuHelpGroupData)
        Application.HelpCommand(HELP_CONTEXT, hcGroupData);
    else
        Application.HelpCommand(HELP_INDEX, 0);
}

void TMainWnd::MnuHelpAboutClick(TComponent*) {
    AboutBox->ShowModal();
}

} // namespace qiva
