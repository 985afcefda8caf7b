// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/QtBridge.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace platform {

TLabel::TLabel(TWinParent* parent) : TControl(parent, new QLabel(ClientOf(parent))) {
    auto* label = static_cast<QLabel*>(widget_);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->installEventFilter(new MouseFilter(Context(), nullptr, [this] { Fire(OnClick); }));
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QLabel*>(widget_)->setText(FromAnsi(caption));
}

void TLabel::SetPathCaption(const std::string& path) {
    caption_ = path;
    static_cast<QLabel*>(widget_)->setText(FromPath(path));
}

void TLabel::SetAlignment(TAlignment alignment) {
    auto* label = static_cast<QLabel*>(widget_);
    const Qt::Alignment h = alignment == TAlignment::taLeftJustify ? Qt::AlignLeft
                            : alignment == TAlignment::taCenter    ? Qt::AlignHCenter
                                                                   : Qt::AlignRight;
    label->setAlignment(h | Qt::AlignTop);
}

void TLabel::SetWordWrap(bool wrap) {
    static_cast<QLabel*>(widget_)->setWordWrap(wrap);
}

void TLabel::SetFocusControl(TControl* control) {
    static_cast<QLabel*>(widget_)->setBuddy(WidgetOf(control));
}

TBevel::TBevel(TWinParent* parent) : TControl(parent, new QFrame(ClientOf(parent))) {
    auto* frame = static_cast<QFrame*>(widget_);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
}

TImage::TImage(TWinParent* parent) : TControl(parent, new QLabel(ClientOf(parent))) {
    static_cast<QLabel*>(widget_)->setScaledContents(true);
}

void TImage::SetPicture(const char* const* xpm) {
    static_cast<QLabel*>(widget_)->setPixmap(QPixmap(xpm));
}

} // namespace platform
