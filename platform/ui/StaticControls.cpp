// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include "platform/ui/AccessibleRoles.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/QtBridge.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

#include <algorithm>

namespace platform {

namespace {

// A path too long for its label loses its middle, so that both the start and the file's own
// name stay in sight; the tool tip holds the whole of it.
class PathElider : public QObject {
public:
    // The elider is made a child of the label, so Qt deletes it together with the label, and
    // label_ stays valid for as long as the elider lives.
    explicit PathElider(QLabel* label) : QObject(label), label_(label) {
        label->installEventFilter(this);
    }
    // The whole path is kept in path_, because the text on the label may already have lost its
    // middle and could not be cut afresh for another width.
    void SetPath(const QString& path) {
        path_ = path;
        label_->setToolTip(path);
        Elide();
    }

protected:
    // Both the width and the font decide how much text fits, so either change cuts the path again.
    // The base class returns false, which lets the label handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            Elide();
        return QObject::eventFilter(watched, event);
    }

private:
    // Cuts from path_, not from the text now shown, so a label that grows wider gets its lost
    // characters back.
    void Elide() {
        label_->setText(label_->fontMetrics().elidedText(path_, Qt::ElideMiddle,
                                                         label_->contentsRect().width()));
    }
    QLabel* label_;
    QString path_;
};

} // namespace

TLabel::TLabel(TWinParent* parent) : TControl(parent, new QLabel(ClientOf(parent))) {
    auto* label = static_cast<QLabel*>(widget_);
    // Plain text keeps Qt from guessing at markup: a caption such as "<b>" appears as typed. A
    // buddy's "&" shortcut also needs this format.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // QLabel has no clicked signal, so clicks are taken from its events and passed on to OnClick.
    label->installEventFilter(new MouseFilter(Context(), nullptr, [this] { Fire(OnClick); }));
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QLabel*>(widget_)->setText(FromAnsi(caption));
}

// caption_ holds the path in full, even while the label shows it shortened. The bytes go through
// FromPath here, not through FromAnsi as in SetCaption.
void TLabel::SetPathCaption(const std::string& path) {
    caption_ = path;
    auto* label = static_cast<QLabel*>(widget_);
    auto* elider = label->findChild<PathElider*>(QString(), Qt::FindDirectChildrenOnly);
    if (!elider)
        elider = new PathElider(label);
    elider->SetPath(FromPath(path));
}

void TLabel::SetAlignment(TAlignment alignment) {
    auto* label = static_cast<QLabel*>(widget_);
    const Qt::Alignment h = alignment == TAlignment::taLeftJustify ? Qt::AlignLeft
                            : alignment == TAlignment::taCenter    ? Qt::AlignHCenter
                                                                   : Qt::AlignRight;
    // Qt replaces both directions at once, so the top alignment set in the constructor has to be
    // given again.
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
    SetAccessibleRole(frame, QAccessible::Pane);
}

TImage::TImage(TWinParent* parent) : TControl(parent, new QLabel(ClientOf(parent))) {
    // The picture is stretched to the label's size, without regard to its proportions.
    static_cast<QLabel*>(widget_)->setScaledContents(true);
}

void TImage::SetPicture(const char* const* xpm) {
    static_cast<QLabel*>(widget_)->setPixmap(QPixmap(xpm));
}

TProgressBar::TProgressBar(TWinParent* parent)
    : TControl(parent, new QProgressBar(ClientOf(parent))) {
    auto* bar = static_cast<QProgressBar*>(widget_);
    bar->setTextVisible(false);
    // A child hidden explicitly stays hidden when its parent is shown, so the bar appears only
    // once something shows it.
    bar->hide();
}

void TProgressBar::SetProgress(std::size_t done, std::size_t total) {
    auto* bar = static_cast<QProgressBar*>(widget_);
    // Steps in thousandths: a count of bytes would not fit the bar's int.
    if (total == 0) {
        // An empty range makes Qt draw a busy bar with no set progress. Returning here also keeps
        // the division below from meeting a zero total.
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(0, 1000);
    // With 3 done of 8 this gives 3000 / 8 = 375. A count that has run past the total, such as 10
    // of 8, is held at 8 and gives 1000, the end of the range.
    bar->setValue(int(std::min(done, total) * 1000 / total));
}

// Asks about the parent, not the bar, which may itself be hidden. A bar without a parent counts as
// out of sight.
bool TProgressBar::InSight() const {
    const QWidget* holder = widget_->parentWidget();
    return holder && holder->isVisible();
}

} // namespace platform
