// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ScriptedUser.h"

#include "platform/ui/ScreenUser.h"

namespace platform {

namespace {

TModalUser* Scripted = nullptr;

} // namespace

TModalUser& ModalUser() {
    return Scripted ? *Scripted : ScreenUser();
}

TScriptedUser::TScriptedUser() : previous_(Scripted) {
    Scripted = this;
}

TScriptedUser::~TScriptedUser() {
    Scripted = previous_;
}

int TScriptedUser::ShowModal(TForm& form) {
    return form.ShowForStep([this](TForm& shown) { return AnswerModal(shown); });
}

} // namespace platform
