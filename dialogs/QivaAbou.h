// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: the program's name, version line, maker's lines and picture.
#pragma once

#include "platform/ui/Forms.h"

namespace qiva {

using platform::TButton;
using platform::TButtonKind;
using platform::TComponent;
using platform::TForm;
using platform::TImage;
using platform::TLabel;
using platform::TPanel;

class TAboutBox : public TForm {
public:
    TAboutBox();
    void FormShow() override;

    TPanel Panel1{this};
    TLabel Description{&Panel1};
    TLabel ProgIdn{&Panel1};
    TImage ProgramIcon{&Panel1};
    TLabel Copyright{&Panel1};
    TLabel Email{&Panel1};
    TLabel Website{&Panel1};
    TButton OKButton{this, TButtonKind::bkOK};

    void EmailClick(TComponent* Sender);
    void WebsiteClick(TComponent* Sender);
};

extern TAboutBox* AboutBox;

} // namespace qiva
