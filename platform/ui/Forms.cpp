// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include "platform/base/TextCompare.h"
#include "platform/base/Win1252.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ScriptedUser.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------------------------------
// Colours

namespace {

// Non-negative values carry red in the low byte, green in the second and blue in the third, so
// 0x0000FF becomes pure red and 0xFF0000 pure blue. Negative values name a system colour and are
// looked up in the application palette at the moment of the call, so a later palette change does
// not reach colours already converted.
QColor ToQColor(std::int32_t color) {
    if (color < 0) {
        // The code index is -color - 1: -16 gives 15 and the button colour, -6 gives 5 and the
        // base colour. Other negative codes fall back to the window text colour.
        switch (-color - 1) {
        case 15:
            return QApplication::palette().color(QPalette::Button);
        case 5:
            return QApplication::palette().color(QPalette::Base);
        default:
            return QApplication::palette().color(QPalette::WindowText);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TComponent

TComponent::TComponent() : context_(new QObject) {}

// Deleting this object cuts the Qt connections that use it as their context and deletes its child
// filters, so lambdas that captured the component cannot run after it is gone.
TComponent::~TComponent() {
    delete context_;
}

// An empty handler is skipped without entering Dispatch. The lambda takes the event by reference,
// so it relies on Dispatch running it before returning.
void TComponent::Fire(const TNotifyEvent& event) {
    if (event)
        Application.Dispatch([&] { event(this); });
}

// ---------------------------------------------------------------------------------------
// Mouse events that Qt widgets do not signal: double clicks anywhere, label clicks.

namespace {

// Watches a widget without consuming its events. Either callback may be empty, which switches off
// that half of the filter.
class MouseFilter : public QObject {
public:
    MouseFilter(QObject* parent, std::function<void()> dblClick, std::function<void()> click)
        : QObject(parent), dblClick_(std::move(dblClick)), click_(std::move(click)) {}

protected:
    // A click is taken from the release of the left button alone. Qt sends press, release, double
    // click, release for a double click, so a filter with a click callback calls it twice in that
    // sequence.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && dblClick_)
            dblClick_();
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && click_)
            click_();
        // The base filter returns false, so the widget still handles the event itself after the
        // callback has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> dblClick_;
    std::function<void()> click_;
};

// Scroll areas such as list views receive their mouse events on the viewport, not on the outer
// widget. Filters and position mapping both have to use the widget returned here, or they would
// miss the events or be off by the frame.
QWidget* EventSurface(QWidget* widget) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return area->viewport();
    return widget;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TControl

TControl::TControl(TWinParent* parent, QWidget* widget) : widget_(widget), parent_(parent) {
    // This just records the parent's font. The widget gets no explicit font here and takes its
    // look from Qt's own inheritance until SetFont is called.
    font_ = parent->ParentFont();
    EventSurface(widget_)->installEventFilter(new MouseFilter(
        Context(), [this] { Fire(OnDblClick); }, nullptr));
    // Qt keeps a child hidden when it is created under a parent that is already visible, so it has
    // to be shown explicitly.
    widget_->show();
}

// Leaves the parent's alignment list, so that a later RealignChildren does not follow a dangling
// pointer. The widget is not deleted here, and the remaining siblings keep their places until the
// next realignment.
TControl::~TControl() {
    if (parent_) {
        auto& list = parent_->aligned_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// For an aligned, visible child the realignment overrides most of this at once: an alTop control
// given (10, 50, 80, 20) keeps just its height of 20. The single-dimension setters come through
// here too and behave the same way.
void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, width, height);
    parent_->RealignChildren();
}

int TControl::Left() const {
    return widget_->x();
}
int TControl::Top() const {
    return widget_->y();
}
int TControl::Width() const {
    return widget_->width();
}
int TControl::Height() const {
    return widget_->height();
}

void TControl::SetWidth(int width) {
    SetBounds(Left(), Top(), width, Height());
}
void TControl::SetHeight(int height) {
    SetBounds(Left(), Top(), Width(), height);
}
void TControl::SetLeft(int left) {
    SetBounds(left, Top(), Width(), Height());
}

// Removing before appending keeps a control at most once in the list and moves it to the end. The
// order of SetAlign calls is therefore the stacking order, and repeating a call changes it. With
// alNone the control stays where it last was.
void TControl::SetAlign(TAlign align) {
    auto& list = parent_->aligned_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    align_ = align;
    if (align != TAlign::alNone)
        list.push_back(this);
    parent_->RealignChildren();
}

// Realigning is needed because hidden children take no space: siblings close the gap on hiding and
// make room again on showing.
void TControl::SetVisible(bool visible) {
    widget_->setVisible(visible);
    parent_->RealignChildren();
}

// Asks whether the control itself is hidden, not whether it is on screen, so the answer is true
// for a shown control on a form that is not open yet.
bool TControl::Visible() const {
    return !widget_->isHidden();
}
void TControl::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}
bool TControl::Enabled() const {
    return widget_->isEnabled();
}
void TControl::SetFocus() {
    widget_->setFocus(Qt::OtherFocusReason);
}
bool TControl::Focused() const {
    return widget_->hasFocus();
}

// The text colour goes into two palette roles because labels paint with WindowText while edits and
// lists paint with Text. The default colour clWindowText leaves the palette untouched, so
// inheritance from the parent keeps working.
void TControl::SetFont(const TFont& font) {
    font_ = font;
    widget_->setFont(ToQFont(font));
    if (font.Color != clWindowText) {
        QPalette palette = widget_->palette();
        palette.setColor(QPalette::WindowText, ToQColor(font.Color));
        palette.setColor(QPalette::Text, ToQColor(font.Color));
        widget_->setPalette(palette);
    }
    // Comes last so that an override sees the new font and palette already in place.
    FontChanged();
}

void TControl::SetColor(std::int32_t color) {
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget_->setPalette(palette);
    // A plain child widget does not paint its own background by default, so without this flag the
    // new Window colour would not show.
    widget_->setAutoFillBackground(true);
}

// The tip is handed to Qt here, but whether it appears is decided by the form's HintFilter when
// the tooltip event arrives.
void TControl::SetHint(const std::string& hint) {
    hint_ = hint;
    widget_->setToolTip(FromAnsi(hint));
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    popup_ = menu;
    widget_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget_, &QWidget::customContextMenuRequested, Context(),
                     [this](const QPoint& pos) {
                         // The menu is read when the request arrives, not when the connection is
                         // made, so a null menu set later simply makes the request do nothing.
                         if (!popup_)
                             return;
                         // For a scroll area Qt reports the position in viewport coordinates, so
                         // it has to be mapped from the viewport and not from the outer widget.
                         const QPoint global = EventSurface(widget_)->mapToGlobal(pos);
                         popup_->Popup(global.x(), global.y());
                     });
}

// Schedules a paint for the next pass of the event loop. Several calls in a row are merged, and
// nothing has been drawn yet when this returns.
void TControl::Repaint() {
    widget_->update();
}

// ---------------------------------------------------------------------------------------
// Alignment: top and bottom children stack from the edges in the order they were aligned,
// left and right likewise, and a client child takes what is left.

namespace {

// Ties alignment to size changes of the container. Qt has already stored the new geometry when it
// delivers Resize, so RealignChildren reads the current size even though the filter runs before
// the widget's own handler.
class RealignFilter : public QObject {
public:
    RealignFilter(QObject* parent, TWinParent* owner) : QObject(parent), owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            owner_->RealignChildren();
        return QObject::eventFilter(watched, event);
    }

private:
    TWinParent* owner_;
};

} // namespace

// Works in two passes over the same list: the edge children cut strips off a shrinking rectangle,
// then the client children get the remainder. It moves widgets directly instead of calling
// SetBounds, which would call back into this method.
void TWinParent::RealignChildren() {
    QWidget* client = ClientWidget();
    if (!client)
        return;
    // The contents rectangle leaves out the margins that TPanel::SetBevel sets, so aligned
    // children stay inside the bevels.
    QRect rest = client->contentsRect();
    // With a 300 by 200 client, a top child 30 high takes y 0 to 29, a bottom child 20 high takes
    // y 180 to 199, and a left child 100 wide then gets the height of 150 between them. A client
    // child ends up at (100, 30) with size 200 by 150.
    for (TControl* c : aligned_) {
        if (c->Widget()->isHidden())
            continue;
        QWidget* w = c->Widget();
        switch (c->Align()) {
        case TAlign::alTop:
            w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
            // setTop moves just the upper edge and keeps the lower one, so the rectangle shrinks.
            // Moving the whole rectangle would push its bottom outside the container.
            rest.setTop(rest.top() + w->height());
            break;
        case TAlign::alBottom:
            // QRect::bottom is the last row inside the rectangle, hence the + 1: with bottom 199
            // and height 20 the child starts at 180, and the remaining bottom becomes 179.
            w->setGeometry(rest.left(), rest.bottom() - w->height() + 1, rest.width(), w->height());
            rest.setBottom(rest.bottom() - w->height());
            break;
        case TAlign::alLeft:
            w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
            rest.setLeft(rest.left() + w->width());
            break;
        case TAlign::alRight:
            // The right edge is inclusive as well: with right 299 and width 50 the child starts at
            // 250 and the rest ends at 249.
            w->setGeometry(rest.right() - w->width() + 1, rest.top(), w->width(), rest.height());
            rest.setRight(rest.right() - w->width());
            break;
        // Client children wait for the second pass, because an edge child later in the list may
        // still reduce the space.
        default:
            break;
        }
    }
    // When the edge children need more room than there is, the rest has a negative size, which is
    // clamped to zero. If several visible children are alClient, they receive the same rectangle
    // and overlap.
    for (TControl* c : aligned_)
        if (c->Align() == TAlign::alClient && !c->Widget()->isHidden())
            c->Widget()->setGeometry(rest.left(), rest.top(), std::max(0, rest.width()),
                                     std::max(0, rest.height()));
}

// ---------------------------------------------------------------------------------------
// TPanel: bevels and a caption of its own drawing, as the design gives them.

namespace {

// Holds the drawing settings as plain fields. Changing one does not repaint, so TPanel calls
// update after writing to them.
class PanelWidget : public QFrame {
public:
    explicit PanelWidget(QWidget* parent) : QFrame(parent) {}

    QString caption;
    Qt::Alignment alignment = Qt::AlignCenter;
    TBevelCut outer = TBevelCut::bvRaised;
    TBevelCut inner = TBevelCut::bvNone;
    int bevelWidth = 1;
    int borderWidth = 0;
    bool singleBorder = false;

protected:
    // Paints from the outside in, with r shrinking after each layer: single border, outer bevel,
    // border gap, inner bevel, and the caption in what is left. SetBevel adds up the same layers
    // for the margins, so the two have to change together.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QRect r = rect();
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        auto bevel = [&](TBevelCut cut) {
            if (cut == TBevelCut::bvNone)
                return;
            // Each turn draws a ring one pixel wide and then moves r inward by one, so the bevel
            // width is the number of rings. A raised bevel is light at the top and left and dark
            // at the bottom and right; a cut that is neither bvRaised nor bvNone gets the reverse.
            for (int i = 0; i < bevelWidth; ++i) {
                const QColor tl = cut == TBevelCut::bvRaised ? light : dark;
                const QColor br = cut == TBevelCut::bvRaised ? dark : light;
                p.setPen(tl);
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(br);
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
                r.adjust(1, 1, -1, -1);
            }
        };
        if (singleBorder) {
            p.setPen(palette().color(QPalette::Shadow));
            // A rectangle drawn with a one-pixel pen covers one pixel more than its width and
            // height, so it is reduced by one to stay inside. For a panel 100 wide the line falls
            // on columns 0 and 99.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            r.adjust(1, 1, -1, -1);
        }
        bevel(outer);
        r.adjust(borderWidth, borderWidth, -borderWidth, -borderWidth);
        bevel(inner);
        if (!caption.isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.setFont(font());
            p.drawText(r, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, caption);
        }
    }
};

} // namespace

// The filter makes the panel lay out its own children whenever it is resized, including when its
// parent's RealignChildren resizes it. That is how nested alignment spreads downwards.
TPanel::TPanel(TWinParent* parent) : TControl(parent, new PanelWidget(parent->ClientWidget())) {
    widget_->installEventFilter(new RealignFilter(Context(), this));
}

void TPanel::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<PanelWidget*>(widget_)->caption = FromAnsi(caption);
    widget_->update();
}

// Just the horizontal part is chosen here, as painting adds vertical centring itself. Values other
// than left and centre mean right.
void TPanel::SetCaptionAlignment(TAlignment alignment) {
    auto* w = static_cast<PanelWidget*>(widget_);
    w->alignment = alignment == TAlignment::taLeftJustify ? Qt::AlignLeft
                   : alignment == TAlignment::taCenter    ? Qt::AlignHCenter
                                                          : Qt::AlignRight;
    widget_->update();
}

void TPanel::SetBevel(TBevelCut outer, TBevelCut inner, int bevelWidth, int borderWidth,
                      bool singleBorder) {
    auto* w = static_cast<PanelWidget*>(widget_);
    w->outer = outer;
    w->inner = inner;
    w->bevelWidth = bevelWidth;
    w->borderWidth = borderWidth;
    w->singleBorder = singleBorder;
    // This is the total that painting takes from one side. A single border with a raised outer
    // bevel, no inner bevel, bevel width 1 and border width 2 gives 1 + 1 + 2 + 0 = 4.
    const int edge = (singleBorder ? 1 : 0) + (outer != TBevelCut::bvNone ? bevelWidth : 0) +
                     borderWidth + (inner != TBevelCut::bvNone ? bevelWidth : 0);
    w->setContentsMargins(edge, edge, edge, edge);
    widget_->update();
    // Changing the margins does not send a Resize event, so RealignFilter would not notice and the
    // children would keep their old places.
    RealignChildren();
}

void TPanel::FontChanged() {
    widget_->update();
}

// ---------------------------------------------------------------------------------------
// TLabel, TBevel, TImage

TLabel::TLabel(TWinParent* parent) : TControl(parent, new QLabel(parent->ClientWidget())) {
    auto* label = static_cast<QLabel*>(widget_);
    // Without this, Qt guesses the format, and a caption that looks like markup would be rendered
    // as rich text instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->installEventFilter(new MouseFilter(Context(), nullptr, [this] { Fire(OnClick); }));
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QLabel*>(widget_)->setText(FromAnsi(caption));
}

// Differs from SetCaption in the conversion used for display. The stored caption keeps the bytes
// exactly as passed.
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

// With a buddy set, the letter after an ampersand in the label's plain text becomes a shortcut
// that moves the focus to that control. Null removes the link.
void TLabel::SetFocusControl(TControl* control) {
    static_cast<QLabel*>(widget_)->setBuddy(control ? control->Widget() : nullptr);
}

TBevel::TBevel(TWinParent* parent) : TControl(parent, new QFrame(parent->ClientWidget())) {
    auto* frame = static_cast<QFrame*>(widget_);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
}

TImage::TImage(TWinParent* parent) : TControl(parent, new QLabel(parent->ClientWidget())) {
    // The picture is stretched to the control's size, whatever size the pixmap has.
    static_cast<QLabel*>(widget_)->setScaledContents(true);
}

void TImage::SetPicture(const char* const* xpm) {
    static_cast<QLabel*>(widget_)->setPixmap(QPixmap(xpm));
}

// ---------------------------------------------------------------------------------------
// TSpeedButton

TSpeedButton::TSpeedButton(TWinParent* parent)
    : TControl(parent, new QToolButton(parent->ClientWidget())) {
    auto* button = static_cast<QToolButton*>(widget_);
    // A click leaves the keyboard focus where it was, so an edit being typed in does not lose it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    QObject::connect(button, &QToolButton::clicked, Context(), [this] { Fire(OnClick); });
}

void TSpeedButton::SetGlyph(const char* const* xpm) {
    const QPixmap normal(xpm);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    QStyleOption option;
    option.initFrom(widget_);
    // The greyed picture is produced by the current style from the normal one, using this widget's
    // palette and state, so callers supply a single image.
    icon.addPixmap(widget_->style()->generatedIconPixmap(QIcon::Disabled, normal, &option),
                   QIcon::Disabled);
    static_cast<QToolButton*>(widget_)->setIcon(icon);
}

void TSpeedButton::SetGroupIndex(int group) {
    // Each toggle of the design is alone in its group and may be all up: a checkable
    // button is exactly that.
    static_cast<QToolButton*>(widget_)->setCheckable(group != 0);
}

// Checkable buttons hold their state as checked, others as pressed, and Down reads the matching
// one. SetGroupIndex therefore has to come first, or the state set here would be looked for in the
// wrong place. Setting the state does not emit clicked, so OnClick stays silent.
void TSpeedButton::SetDown(bool down) {
    auto* button = static_cast<QToolButton*>(widget_);
    if (button->isCheckable())
        button->setChecked(down);
    else
        button->setDown(down);
}

bool TSpeedButton::Down() const {
    auto* button = static_cast<QToolButton*>(widget_);
    return button->isCheckable() ? button->isChecked() : button->isDown();
}

// Takes the same route as a user's click: a checkable button toggles first and then OnClick fires,
// so the handler already sees the new state in Down.
void TSpeedButton::Click() {
    if (widget_->isEnabled())
        static_cast<QToolButton*>(widget_)->click();
}

// ---------------------------------------------------------------------------------------
// TButton

namespace {

TForm* FormOf(TWinParent* parent) {
    // Walk up the widget tree to the form's window; the forms register themselves there.
    QWidget* w = parent->ClientWidget();
    while (w && !w->isWindow())
        w = w->parentWidget();
    // The void pointer may be cast back because FormWindow stored exactly a TForm pointer under
    // this property. A window without the property gives null, which TButton accepts.
    return w ? static_cast<TForm*>(w->property("qivaForm").value<void*>()) : nullptr;
}

} // namespace

// The form is looked up once, here, so the parent must already be part of the form's widget tree.
// Of the kinds, OK and Cancel bring their own modal result, and OK also becomes the default
// button.
TButton::TButton(TWinParent* parent, TButtonKind kind, const std::string& caption)
    : TControl(parent, new QPushButton(parent->ClientWidget())), form_(FormOf(parent)) {
    auto* button = static_cast<QPushButton*>(widget_);
    // Push buttons in a QDialog are auto-default, so the one with the focus would take over the
    // Enter key. Switching that off leaves Enter to the button marked by SetDefault.
    button->setAutoDefault(false);
    switch (kind) {
    case TButtonKind::bkOK:
        SetCaption(caption.empty() ? "OK" : caption);
        SetDefault(true);
        modalResult_ = mrOk;
        break;
    case TButtonKind::bkCancel:
        SetCaption(caption.empty() ? "Cancel" : caption);
        modalResult_ = mrCancel;
        break;
    case TButtonKind::bkHelp:
        SetCaption(caption.empty() ? "&Help" : caption);
        break;
    case TButtonKind::bkCustom:
        SetCaption(caption);
        break;
    }
    // The result is read after OnClick has run, so a handler can call SetModalResult on the
    // button, with mrNone to keep the dialog open or another value to end it differently.
    QObject::connect(button, &QPushButton::clicked, Context(), [this] {
        Fire(OnClick);
        if (modalResult_ != mrNone && form_)
            form_->SetModalResult(modalResult_);
    });
}

void TButton::SetCaption(const std::string& caption) {
    static_cast<QPushButton*>(widget_)->setText(FromAnsi(caption));
}

void TButton::SetDefault(bool isDefault) {
    static_cast<QPushButton*>(widget_)->setDefault(isDefault);
}

void TButton::SetModalResult(int result) {
    modalResult_ = result;
}

void TButton::Click() {
    if (widget_->isEnabled())
        static_cast<QPushButton*>(widget_)->click();
}

// ---------------------------------------------------------------------------------------
// TEdit: refuses at typing what the code page cannot hold, and upper-cases when asked.

namespace {

// Gives a yes or no answer without the intermediate state: one character that does not fit makes
// the whole input Invalid, and the line edit then rejects that keystroke or paste.
class AnsiValidator : public QValidator {
public:
    explicit AnsiValidator(QObject* parent) : QValidator(parent) {}
    bool upperCase = false;

    State validate(QString& input, int&) const override {
        for (QChar& ch : input) {
            if (UnicodeToWin1252(ch.unicode()) < 0)
                return Invalid;
            // Upper-casing changes the text in place, which QValidator permits. It covers a to z
            // by subtracting 32, so 'a' (97) becomes 'A' (65) while accented letters keep their
            // case, the same rule as in TEdit::SetText.
            if (upperCase && ch >= QChar('a') && ch <= QChar('z'))
                ch = QChar(ch.unicode() - 32);
        }
        return Acceptable;
    }
};

// The unchecked cast holds because the TEdit constructor installs an AnsiValidator. Replacing that
// validator with another type would break it. The const is removed because QLineEdit hands its
// validator out as const.
AnsiValidator* ValidatorOf(QLineEdit* edit) {
    auto* v = const_cast<QValidator*>(edit->validator());
    return static_cast<AnsiValidator*>(v);
}

// The maximum length limits typing only: Qt would cut a longer text that the program puts
// in (a long group name from a group file), and OK would then store the cut name.
void LimitTyping(QLineEdit* edit, int maxLength, qsizetype textLength) {
    // Zero or a negative length means no limit of its own and falls back to 32767, the default of
    // QLineEdit.
    const int limit = maxLength > 0 ? maxLength : 32767;
    // With a limit of 10, a text of 15 characters raises the maximum to 15, while a text of 4
    // leaves it at 10.
    edit->setMaxLength(int(std::max<qsizetype>(limit, textLength)));
}

} // namespace

TEdit::TEdit(TWinParent* parent) : TControl(parent, new QLineEdit(parent->ClientWidget())) {
    auto* edit = static_cast<QLineEdit*>(widget_);
    edit->setValidator(new AnsiValidator(edit));
    edit->setMaxLength(32767);
}

std::string TEdit::Text() const {
    return ToAnsiLossy(static_cast<QLineEdit*>(widget_)->text());
}

void TEdit::SetText(const std::string& text) {
    auto* edit = static_cast<QLineEdit*>(widget_);
    std::string shown = text;
    if (charCase_ == TEditCharCase::ecUpperCase)
        for (char& c : shown)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
    const QString value = FromAnsi(shown);
    // The limit has to be raised before the text goes in, since setText cuts at the maximum in
    // force at that moment.
    LimitTyping(edit, maxLength_, value.size());
    edit->setText(value);
}

// The length is remembered because SetText works the limit out again for each new text. Passing
// the current size keeps a text that is already longer from being cut by a smaller limit.
void TEdit::SetMaxLength(int length) {
    maxLength_ = length;
    auto* edit = static_cast<QLineEdit*>(widget_);
    LimitTyping(edit, length, edit->text().size());
}

// Two places enforce the case: the validator for typing and SetText for texts from the program.
// Turning upper case on converts the present text at once; turning it off does not bring the old
// letters back.
void TEdit::SetCharCase(TEditCharCase charCase) {
    charCase_ = charCase;
    auto* edit = static_cast<QLineEdit*>(widget_);
    ValidatorOf(edit)->upperCase = charCase == TEditCharCase::ecUpperCase;
    if (charCase == TEditCharCase::ecUpperCase)
        SetText(Text());
}

void TEdit::SelectAll() {
    static_cast<QLineEdit*>(widget_)->selectAll();
}

std::string TEdit::SelectedText() const {
    return ToAnsiLossy(static_cast<QLineEdit*>(widget_)->selectedText());
}

// ---------------------------------------------------------------------------------------
// TComboBox

TComboBox::TComboBox(TWinParent* parent, TComboStyle style)
    : TControl(parent, new QComboBox(parent->ClientWidget())), style_(style) {
    auto* combo = static_cast<QComboBox*>(widget_);
    combo->setEditable(style == TComboStyle::csDropDown);
    // Pressing Enter in an editable box must not add the typed text to the list, which Qt would
    // otherwise do.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A box that is not editable has no line edit, so there is nothing to validate.
    if (combo->lineEdit())
        combo->lineEdit()->setValidator(new AnsiValidator(combo->lineEdit()));
    // A pick by the user replaces a text shown without an item.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), Context(), [this](int) {
        // If the text stayed, Text would report it again as soon as the selection went back to -1,
        // for example after SetItems.
        shown_.clear();
        static_cast<QComboBox*>(widget_)->setPlaceholderText(QString());
    });
}

// Replaces the list and drops the selection, but keeps what is typed in an editable box. Sorting
// works on a copy, and the stable sort leaves items that compare equal in the order they were
// given.
void TComboBox::SetItems(const std::vector<std::string>& items) {
    auto* combo = static_cast<QComboBox*>(widget_);
    std::vector<std::string> sorted = items;
    if (sorted_)
        std::stable_sort(
            sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    // Has to be saved before clear, which empties the edit line together with the items.
    const QString editText = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
    QStringList list;
    list.reserve(qsizetype(sorted.size()));
    for (const std::string& item : sorted)
        list.append(FromAnsi(item));
    combo->addItems(list);
    // Qt selects the first item when items are added to an empty box, so the selection is removed
    // again.
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(editText);
}

std::vector<std::string> TComboBox::Items() const {
    auto* combo = static_cast<QComboBox*>(widget_);
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(ToAnsiLossy(combo->itemText(i)));
    return items;
}

int TComboBox::Count() const {
    return static_cast<QComboBox*>(widget_)->count();
}

// Sets a flag that SetItems reads. Items already in the box are not reordered, so this has to be
// called before they are filled in.
void TComboBox::SetSorted(bool sorted) {
    sorted_ = sorted;
}

int TComboBox::ItemIndex() const {
    return static_cast<QComboBox*>(widget_)->currentIndex();
}

// An index outside the list means no selection. A text put up by SetText is dropped in either
// case.
void TComboBox::SetItemIndex(int index) {
    auto* combo = static_cast<QComboBox*>(widget_);
    shown_.clear();
    combo->setPlaceholderText(QString());
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    if (index < 0 && combo->isEditable())
        combo->setEditText(QString());
}

// An editable box answers with its edit line, a list with the selected item. With nothing
// selected, a list answers with the text last given to SetText, or an empty one if that has been
// cleared.
std::string TComboBox::Text() const {
    auto* combo = static_cast<QComboBox*>(widget_);
    if (combo->isEditable())
        return ToAnsiLossy(combo->currentText());
    if (combo->currentIndex() >= 0)
        return ToAnsiLossy(combo->currentText());
    return shown_;
}

// Does not search for a matching item: after this call a drop-down list has index -1 even when the
// text equals one of its items.
void TComboBox::SetText(const std::string& text) {
    auto* combo = static_cast<QComboBox*>(widget_);
    if (combo->isEditable()) {
        combo->setEditText(FromAnsi(text));
        return;
    }
    // A drop-down list can show a text that is none of its items while none is selected.
    combo->setCurrentIndex(-1);
    shown_ = text;
    combo->setPlaceholderText(FromAnsi(text));
}

void TComboBox::SetDropDownCount(int count) {
    static_cast<QComboBox*>(widget_)->setMaxVisibleItems(count);
}

void TComboBox::SelectAll() {
    auto* combo = static_cast<QComboBox*>(widget_);
    if (combo->lineEdit())
        combo->lineEdit()->selectAll();
}

// ---------------------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(TWinParent* parent, const std::string& caption)
    : TControl(parent, new QCheckBox(FromAnsi(caption), parent->ClientWidget())) {}

bool TCheckBox::Checked() const {
    return static_cast<QCheckBox*>(widget_)->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
    static_cast<QCheckBox*>(widget_)->setChecked(checked);
}

// ---------------------------------------------------------------------------------------
// TListBox

namespace {

// Shows the sorted lines to the view as a flat model. Changes have to go through Insert, Remove or
// Reset, because the view keeps its own row count and selection and falls out of step if the lines
// change unannounced.
class LineModel : public QAbstractListModel {
public:
    explicit LineModel(QObject* parent) : QAbstractListModel(parent) {}
    TSortedLines lines{true};

    int rowCount(const QModelIndex& parent) const override {
        // Rows have no children, and a valid parent index asks for exactly those.
        return parent.isValid() ? 0 : lines.Count();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Lines are converted when the view asks for them, so a long list does not hold a second,
        // converted copy of its text.
        if (role == Qt::DisplayRole && index.row() >= 0 && index.row() < lines.Count())
            return FromAnsi(lines.Get(index.row()));
        return {};
    }

    // The row must be the place where Add will put the line, since the view is told about it
    // beforehand. TListBox::Add gets it from PlaceFor with the same line and no change in between.
    void Insert(int row, std::string_view line) {
        beginInsertRows(QModelIndex(), row, row);
        lines.Add(line);
        endInsertRows();
    }

    void Remove(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        lines.Delete(row);
        endRemoveRows();
    }

    // Announces a change of unknown extent as one reset, which is far cheaper than signalling row
    // by row but loses the selection. The reset is also closed when the change throws, as the view
    // would otherwise stay stuck in the middle of it; the exception then goes on to the caller.
    template <class F> void Reset(F change) {
        beginResetModel();
        try {
            change();
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
    }
};

class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    int height = 13;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The width comes from the style and the height is fixed, so rows are equally high
        // whatever the font.
        size.setHeight(height);
        return size;
    }
};

} // namespace

// The model and the delegate are children of the view, so Qt deletes them with it and these
// pointers own nothing. The programmatic flag is set while code changes the list and keeps OnClick
// quiet.
struct TListBox::Impl {
    QListView* view;
    LineModel* model;
    RowDelegate* delegate;
    bool programmatic = false;
};

TListBox::TListBox(TWinParent* parent)
    : TControl(parent, new QListView(parent->ClientWidget())), impl_(std::make_unique<Impl>()) {
    auto* view = static_cast<QListView*>(widget_);
    impl_->view = view;
    impl_->model = new LineModel(view);
    impl_->delegate = new RowDelegate(view);
    view->setModel(impl_->model);
    view->setItemDelegate(impl_->delegate);
    // Lets the view measure one row and use the result for the others, which RowDelegate makes
    // true for the height.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTextElideMode(Qt::ElideNone);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are laid out 4096 at a time with the event loop running in between, so a very long list
    // does not block the window.
    view->setLayoutMode(QListView::Batched);
    view->setBatchSize(4096);
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the old one would be lost.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, Context(),
                     [this] {
                         if (!impl_->programmatic)
                             Fire(OnClick);
                     });
}

TListBox::~TListBox() = default;

namespace {

// Sets the flag for the length of a scope and puts back the previous value, not false, so a nested
// use does not end the silence of the outer one. It also restores the flag when an exception
// passes through.
struct Quiet {
    explicit Quiet(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Quiet() { flag_ = old_; }
    bool& flag_;
    bool old_;
};

} // namespace

int TListBox::Count() const {
    return impl_->model->lines.Count();
}

std::string TListBox::Items(int index) const {
    return impl_->model->lines.Get(index);
}

int TListBox::Add(const std::string& line) {
    Quiet quiet(impl_->programmatic);
    const int row = impl_->model->lines.PlaceFor(line);
    impl_->model->Insert(row, line);
    return row;
}

// The index is checked before the model announces the removal, so a bad index throws with the list
// unchanged. Deleting the selected row changes the selection, which is why the call is kept quiet.
void TListBox::Delete(int index) {
    Quiet quiet(impl_->programmatic);
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    impl_->model->Remove(index);
}

void TListBox::Clear() {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] { impl_->model->lines.Clear(); });
}

// The source is given a function to call with its lines. They go in under a single reset, so the
// view is not updated per line, and the selection is lost.
void TListBox::AddBulk(
    const std::function<void(const std::function<void(std::string_view)>&)>& source) {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] { impl_->model->lines.AddBulk(source); });
}

int TListBox::IndexOf(const std::string& line) const {
    return impl_->model->lines.IndexOf(line);
}

// A read-only view of the live lines, not a copy. Changes go through EditLines so that the model
// can announce them.
const TSortedLines& TListBox::Lines() const {
    return impl_->model->lines;
}

// Clears first and then swaps, so the caller's object ends up with the emptied container and the
// old lines are gone. The contents change hands without being copied line by line.
void TListBox::TakeLines(TSortedLines& from) {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] {
        impl_->model->lines.Clear();
        impl_->model->lines.Swap(from);
    });
}

// If the callback throws, the changes it made so far remain, but the view is reset to match them.
void TListBox::EditLines(const std::function<void(TSortedLines&)>& change) {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] { change(impl_->model->lines); });
}

// The list allows a single selected row, so the first entry is the whole answer; -1 means none.
int TListBox::ItemIndex() const {
    const QModelIndexList rows = impl_->view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index) {
    Quiet quiet(impl_->programmatic);
    QItemSelectionModel* selection = impl_->view->selectionModel();
    if (index < 0 || index >= Count()) {
        // Clears the current row as well as the selection.
        selection->clear();
        return;
    }
    const QModelIndex at = impl_->model->index(index);
    // Moves the current row together with the selection, so the arrow keys continue from the new
    // place.
    selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    impl_->view->scrollTo(at);
}

int TListBox::ItemHeight() const {
    return impl_->delegate->height;
}

void TListBox::SetItemHeight(int height) {
    if (height <= 0 || height == impl_->delegate->height)
        return;
    impl_->delegate->height = height;
    // The view lays its rows out again with the new height, content unchanged.
    emit impl_->delegate->sizeHintChanged(QModelIndex());
}

// A repaint is enough: the row height does not depend on the font and changes through
// SetItemHeight.
void TListBox::FontChanged() {
    impl_->view->viewport()->update();
}

// ---------------------------------------------------------------------------------------
// TForm

namespace {

// Installed on the application, so it sees the tooltip events of other windows too and has to
// compare the window. It reads the form's flag through a pointer, which lets SetShowHint take
// effect at once without telling the filter.
class HintFilter : public QObject {
public:
    HintFilter(QObject* parent, QWidget* window, const bool* show)
        : QObject(parent), window_(window), show_(show) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip && !*show_) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == window_)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    const bool* show_;
};

// Passes window events on to the form, with the Qt base class as parameter so that plain windows
// and dialogs share the code. The property set in the constructor is what FormOf looks for.
template <class Base> class FormWindow : public Base {
public:
    explicit FormWindow(TForm* form) : form_(form) {
        this->setProperty("qivaForm", QVariant::fromValue<void*>(form));
    }
    // After this the window still handles its events but no longer calls the form.
    void Detach() { form_ = nullptr; }

protected:
    void showEvent(QShowEvent* event) override {
        Base::showEvent(event);
        // Spontaneous show events come from the window system, for instance when a minimised
        // window is restored, and do not count as the form being shown.
        if (form_ && !event->spontaneous())
            form_->WindowShown();
    }
    void changeEvent(QEvent* event) override {
        Base::changeEvent(event);
        // Qt sends this event on gaining and on losing activation, so the extra test picks the
        // gain.
        if (form_ && event->type() == QEvent::ActivationChange && this->isActiveWindow())
            form_->WindowActivated();
    }
    void closeEvent(QCloseEvent* event) override {
        if (!form_) {
            event->accept();
            return;
        }
        if (!form_->WindowCloseRequested())
            event->ignore();
        else
            Base::closeEvent(event);
    }

    TForm* form_;
};

class MainWindowWidget : public FormWindow<QWidget> {
public:
    using FormWindow<QWidget>::FormWindow;
};

class DialogWidget : public FormWindow<QDialog> {
public:
    using FormWindow<QDialog>::FormWindow;
    // The one exit for a dialog: accept, reject and SetModalResult end up here. The form records
    // the result before QDialog::done ends the exec loop, so it is in place when ShowModal
    // continues.
    void done(int result) override {
        if (form_)
            form_->WindowFinished(result);
        QDialog::done(result);
    }
    // Escape arrives here. Qt's own codes for reject and accept are replaced, so exec returns the
    // form's result values.
    void reject() override { done(mrCancel); }
    void accept() override { done(mrOk); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The system menu's close counts as Cancel.
        if (form_ && form_->Modal()) {
            // The event is ignored because reject already hides the dialog. On this path
            // FormCloseQuery and FormClose are not run; they belong to closing a form that is not
            // modal.
            event->ignore();
            reject();
            return;
        }
        FormWindow<QDialog>::closeEvent(event);
    }
};

} // namespace

TForm::TForm(TFormStyle style) : style_(style) {
    if (style == TFormStyle::fsDialog)
        window_ = new DialogWidget(this);
    else
        window_ = new MainWindowWidget(this);
    // Closing merely hides the window, so the form can be shown again. The destructor deletes it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Controls live in this inner widget, not in the window itself, so their coordinates start
    // below the menu bar.
    client_ = new QWidget(window_);
    layout->addWidget(client_);
    client_->installEventFilter(new RealignFilter(Context(), this));
    qApp->installEventFilter(new HintFilter(Context(), window_, &showHint_));
    font_ = TFont("System", -14);
    window_->setFont(ToQFont(font_));
}

// The window is detached first, because deleting it can still deliver events and the derived part
// of the form is already destroyed by then. The casts match the types the constructor chose for
// each style.
TForm::~TForm() {
    if (style_ == TFormStyle::fsDialog)
        static_cast<DialogWidget*>(window_)->Detach();
    else
        static_cast<MainWindowWidget*>(window_)->Detach();
    delete window_;
}

void TForm::DoCreate() {
    Application.Dispatch([this] { FormCreate(); });
}

// The flag is set before the handler runs, so neither a second call nor one from inside
// FormDestroy runs it again. The destructor does not call this, so the owner has to do so while
// the form is still complete.
void TForm::DoDestroy() {
    if (destroyHandled_)
        return;
    destroyHandled_ = true;
    Application.Dispatch([this] { FormDestroy(); });
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    window_->setWindowTitle(FromAnsi(caption));
}

// A dialog gets a fixed client area, and the layout constraint makes the window follow it, which
// also stops the user from resizing. Other windows stay resizable and are simply set to fit.
void TForm::SetClientSize(int width, int height) {
    if (style_ == TFormStyle::fsDialog) {
        client_->setFixedSize(width, height);
        window_->layout()->setSizeConstraint(QLayout::SetFixedSize);
        window_->adjustSize();
    } else {
        // The height difference is what the menu bar takes: with a window of 480 and a client of
        // 460 it is 20, so a client height of 300 needs a window of 320.
        const int menu = window_->height() - client_->height();
        window_->resize(width, height + std::max(0, menu));
    }
}

int TForm::ClientWidth() const {
    return client_->width();
}
int TForm::ClientHeight() const {
    return client_->height();
}

// In Qt the position includes the window frame while the size does not. Left and Top therefore
// refer to the frame, Width and Height to the area inside it.
void TForm::SetBounds(int left, int top, int width, int height) {
    window_->move(left, top);
    window_->resize(width, height);
}

int TForm::Left() const {
    return window_->x();
}
int TForm::Top() const {
    return window_->y();
}
int TForm::Width() const {
    return window_->width();
}
int TForm::Height() const {
    return window_->height();
}
void TForm::SetLeft(int left) {
    window_->move(left, window_->y());
}
void TForm::SetTop(int top) {
    window_->move(window_->x(), top);
}
void TForm::SetWidth(int width) {
    window_->resize(width, window_->height());
}
void TForm::SetHeight(int height) {
    window_->resize(window_->width(), height);
}

void TForm::SetBorderStyle(TBorderStyle style) {
    if (style == TBorderStyle::bsDialog || style == TBorderStyle::bsSingle) {
        Qt::WindowFlags flags = window_->windowFlags();
        flags &= ~Qt::WindowContextHelpButtonHint;
        flags &= ~Qt::WindowMinMaxButtonsHint;
        // Changing the flags hides a window that is already visible, so this belongs before Show.
        window_->setWindowFlags(flags | Qt::MSWindowsFixedSizeDialogHint);
    }
}

void TForm::SetPosition(TPosition position) {
    position_ = position;
}

void TForm::SetFont(const TFont& font) {
    font_ = font;
    window_->setFont(ToQFont(font));
}

void TForm::SetMenu(TMainMenu* menu) {
    menu_ = menu;
    auto* bar = new QMenuBar(window_);
    // As the layout's menu bar it sits above the client widget and takes its height from the
    // window, not from the client coordinates.
    static_cast<QVBoxLayout*>(window_->layout())->setMenuBar(bar);
    menu->AttachTo(bar);
}

void TForm::SetShowHint(bool show) {
    showHint_ = show;
}

void TForm::SetHelpContext(int context) {
    // The F1 action is added when the context goes from zero to a real value. Changing from one
    // non-zero context to another just replaces the number, since the action reads it when F1 is
    // pressed.
    if (helpContext_ == 0 && context != 0) {
        auto* help = new QAction(window_);
        help->setShortcut(QKeySequence(Qt::Key_F1));
        help->setShortcutContext(Qt::WindowShortcut);
        window_->addAction(help);
        QObject::connect(help, &QAction::triggered, Context(), [this] {
            Application.Dispatch([this] { Application.HelpCommand(HELP_CONTEXT, helpContext_); });
        });
    }
    helpContext_ = context;
}

// The control is also remembered, because ShowModal sets the focus again just before the dialog
// opens.
void TForm::SetActiveControl(TControl* control) {
    activeControl_ = control;
    if (control)
        control->SetFocus();
}

// Links neighbours pairwise: for A, B, C it sets A before B and then B before C. Qt expects the
// pairs in this order, as a later call may undo an earlier one made out of sequence.
void TForm::SetTabOrder(std::initializer_list<TControl*> controls) {
    const TControl* previous = nullptr;
    for (TControl* c : controls) {
        if (previous)
            QWidget::setTabOrder(previous->Widget(), c->Widget());
        previous = c;
    }
}

// Asks the form for its limits and applies the minimum. Qt does not ask again by itself, so this
// has to be repeated when the limits change.
void TForm::UpdateSizeLimits() {
    TMinMaxInfo info;
    WMGetMinMaxInfo(info);
    window_->setMinimumSize(info.MinTrackWidth, info.MinTrackHeight);
}

void TForm::SetIcon(const char* const* xpm) {
    window_->setWindowIcon(QIcon(QPixmap(xpm)));
}

QWidget* TForm::ClientWidget() const {
    return client_;
}

void TForm::Show() {
    if (position_ == TPosition::poScreenCenter) {
        // Gives the window its final size first, as the centre is worked out from the frame. This
        // happens on each Show, so a centred window that the user has moved returns to the middle.
        window_->adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            QRect frame = window_->frameGeometry();
            frame.moveCenter(area.center());
            window_->move(frame.topLeft());
        }
    }
    window_->show();
    // Needed when the window is already open behind others, where show alone would do nothing.
    window_->raise();
    window_->activateWindow();
}

void TForm::Hide() {
    window_->hide();
}

bool TForm::Visible() const {
    return window_->isVisible();
}

// A modal form ends with Cancel without being asked and reports true. Otherwise the window's close
// event runs, and the answer is false if FormCloseQuery refuses.
bool TForm::Close() {
    if (modal_) {
        SetModalResult(mrCancel);
        return true;
    }
    return window_->close();
}

// Ends the dialog when a modal loop is running and the result is a real one; otherwise the value
// is just stored. Under a scripted user there is no exec loop to leave, and ShowModal picks the
// stored value up afterwards.
void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (modal_ && result != mrNone && style_ == TFormStyle::fsDialog && !ScriptedUser())
        static_cast<QDialog*>(window_)->done(result);
}

int TForm::ShowModal() {
    modalResult_ = mrNone;
    modal_ = true;
    // Clears the modal flag on each way out, including an exception, so a later Close is not
    // mistaken for a modal one.
    struct EndModal {
        TForm* form;
        ~EndModal() { form->modal_ = false; }
    } endModal{this};
    if (TScriptedUser* user = ScriptedUser()) {
        Show();
        if (activeControl_)
            activeControl_->SetFocus();
        // Called directly, so FormActivate runs without waiting for the window system to activate
        // the window.
        WindowActivated();
        // The scripted user's answer wins, then a result stored by a button or handler meanwhile,
        // and Cancel if both are mrNone.
        int result = user->ShowModal(*this);
        if (result == mrNone)
            result = modalResult_;
        if (result == mrNone)
            result = mrCancel;
        modalResult_ = result;
        window_->hide();
        return result;
    }
    auto* dialog = qobject_cast<QDialog*>(window_);
    // Just a dialog has an exec loop, so a form of another style is not shown and counts as
    // cancelled.
    if (!dialog)
        return mrCancel;
    if (position_ == TPosition::poScreenCenter) {
        dialog->adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = dialog->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            dialog->move(frame.topLeft());
        }
    }
    // The window is still hidden here; Qt remembers the focus widget and gives it the focus when
    // the dialog becomes active.
    if (activeControl_)
        activeControl_->SetFocus();
    const int result = dialog->exec();
    // Turns mrNone into Cancel, so callers get a definite result, as on the scripted path.
    modalResult_ = result == mrNone ? mrCancel : result;
    return modalResult_;
}

void TForm::WindowShown() {
    Application.Dispatch([this] { FormShow(); });
}

void TForm::WindowActivated() {
    Application.Dispatch([this] { FormActivate(); });
}

bool TForm::WindowCloseRequested() {
    bool canClose = true;
    // The answer starts as true, so a handler that leaves it alone permits closing. A Dispatch
    // that reports failure counts as a refusal, which keeps the window open instead of closing it
    // on an unanswered question.
    if (!Application.Dispatch([&] { FormCloseQuery(canClose); }))
        canClose = false;
    if (!canClose)
        return false;
    Application.Dispatch([this] { FormClose(); });
    // Closing the main form ends the application's event loop, even if other windows are still
    // open.
    if (Application.MainForm() == this)
        QCoreApplication::quit();
    return true;
}

// Keeps the stored result right when the dialog ends without SetModalResult, as with Escape.
void TForm::WindowFinished(int result) {
    modalResult_ = result;
}

} // namespace platform
