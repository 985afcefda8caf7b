// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the window side: the person at the screen, who answers through Qt's own modal
// loops and dialogs.
#pragma once

#include "platform/ui/ScriptedUser.h"

namespace platform {

TModalUser& ScreenUser();

} // namespace platform
