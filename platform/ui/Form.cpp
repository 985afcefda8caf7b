// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include "platform/ui/AccessibleRoles.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/ScriptedUser.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// Forgets an agreed end of the session at the person's next key or click: the logout was
// called off, and the next close must ask again.
class AgreementFilter : public QObject {
public:
    // The flag belongs to the form that installs the filter, and the filter hangs on that form's
    // context object, so the two go together.
    AgreementFilter(QObject* parent, bool* agreed) : QObject(parent), agreed_(agreed) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress) {
            *agreed_ = false;
            // One key or click is enough, so the filter takes itself off the application. It is
            // running at this moment, hence deleteLater instead of a direct delete.
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool* agreed_;
};

// Sits on the application because Qt sends the tool tip event to the widget under the pointer, not
// to its window. Only widgets of this form's window are held back. The flag is read through a
// pointer, so SetShowHint takes effect at the next tip.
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

// Passes the Qt window's show, activation and close events on to its TForm. The same code serves a
// plain widget and a dialog, which is why the base is a parameter. The form's address is also kept
// as a property on the widget.
template <class Base> class FormWindow : public Base {
public:
    explicit FormWindow(TForm* form) : form_(form) {
        this->setProperty("qivaForm", QVariant::fromValue<void*>(form));
    }
    // After this the window no longer calls the form; the destructor needs that while it deletes
    // the window.
    void Detach() { form_ = nullptr; }

protected:
    void showEvent(QShowEvent* event) override {
        Base::showEvent(event);
        // Restoring a minimised window is no new show, so the form's show handler is not run
        // again.
        if (event->spontaneous())
            return;
        if (form_)
            form_->WindowShown();
        // After the form's show handler, which may set its size limits.
        KeepOnScreen(this);
    }
    void changeEvent(QEvent* event) override {
        Base::changeEvent(event);
        // Qt sends this event on losing activation too; the second test lets only the gain
        // through.
        if (form_ && event->type() == QEvent::ActivationChange && this->isActiveWindow())
            form_->WindowActivated();
    }
    void closeEvent(QCloseEvent* event) override {
        if (!form_) {
            event->accept();
            return;
        }
        // Ignoring the event is what keeps the window open when the form refuses.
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
    // Accept, reject and SetModalResult all end here, so the form learns the result before QDialog
    // hides the window and leaves exec. Accept and reject pass the form's own result codes in
    // place of QDialog's.
    void done(int result) override {
        if (form_)
            form_->WindowFinished(result);
        QDialog::done(result);
    }
    void reject() override { done(mrCancel); }
    void accept() override { done(mrOk); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The system menu's close counts as Cancel.
        if (form_ && form_->Modal()) {
            // The dialog ends through done with mrCancel, and the form's close query is not asked.
            // A dialog that is not modal takes the form's usual close path below.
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
    else {
        window_ = new MainWindowWidget(this);
        SetAccessibleRole(window_, QAccessible::Window);
    }
    // The TForm owns the window and deletes it in its destructor; a close only hides it, so the
    // form can be shown again.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new QWidget(window_);
    layout->addWidget(client_);
    // Aligned children are placed by hand, not by a Qt layout, so each resize of the client area
    // has to lay them out anew.
    client_->installEventFilter(new RealignFilter(Context(), this));
    qApp->installEventFilter(new HintFilter(Context(), window_, &showHint_));
    font_ = TFont("System", -14);
    window_->setFont(ToQFont(font_));
}

TForm::~TForm() {
    // The window must be detached before it is deleted, as deleting it can still send events to a
    // form that is half gone. The cast follows the style because the two window classes share no
    // base that has Detach.
    if (style_ == TFormStyle::fsDialog)
        static_cast<DialogWidget*>(window_)->Detach();
    else
        static_cast<MainWindowWidget*>(window_)->Detach();
    delete window_;
}

void TForm::DoCreate() {
    Application.Dispatch([this] { FormCreate(); });
}

void TForm::DoDestroy() {
    if (destroyHandled_)
        return;
    // Set before the handler runs, so that a second call, even one from inside FormDestroy, does
    // nothing.
    destroyHandled_ = true;
    Application.Dispatch([this] { FormDestroy(); });
}

// Where a question is allowed this is the ordinary close query; where it is not, the form agrees.
bool TForm::FormQueryEndSession(bool canAsk) {
    bool canClose = true;
    if (canAsk)
        FormCloseQuery(canClose);
    return canClose;
}

// Only asks and remembers the answer; the closing itself is left to EndSession. If Dispatch
// returns false, the answer counts as a refusal, whatever the handler had set.
bool TForm::QueryEndSession(bool canAsk) {
    bool agreed = false;
    {
        // Lives just as long as the question, and only when nobody may be asked.
        std::optional<TUnattended> noOne;
        if (!canAsk)
            noOne.emplace();
        if (!Application.Dispatch([&] { agreed = FormQueryEndSession(canAsk); }))
            agreed = false;
    }
    // While an agreement stands its filter is already in place, so asking again adds no second
    // one.
    if (agreed && !sessionAgreed_) {
        sessionAgreed_ = true;
        qApp->installEventFilter(new AgreementFilter(Context(), &sessionAgreed_));
    }
    return agreed;
}

void TForm::EndSession() {
    if (ended_)
        return;
    // Set first: a repeated call returns at once, and a close request arriving meanwhile is
    // granted without a question. FormClose then runs once, without FormCloseQuery.
    ended_ = true;
    {
        TUnattended noOne;
        Application.Dispatch([this] { FormClose(); });
    }
    window_->hide();
    if (Application.MainForm() == this)
        QCoreApplication::exit(0);
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    window_->setWindowTitle(FromAnsi(caption));
}

// A dialog gets a client area of fixed size and its layout shrinks the window around it. Another
// window keeps the height the client does not have, such as the menu bar's: with a window of 500
// and a client of 478, asking for 300 resizes to 322.
void TForm::SetClientSize(int width, int height) {
    if (style_ == TFormStyle::fsDialog) {
        client_->setFixedSize(width, height);
        window_->layout()->setSizeConstraint(QLayout::SetFixedSize);
        window_->adjustSize();
    } else {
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

// Qt's move places the corner of the frame, while resize gives the size without the frame. Left,
// Top, Width and Height read back in the same terms.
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
        // Qt hides a window when its flags are set, so this belongs before the form is shown.
        // Other border styles leave the flags alone.
        window_->setWindowFlags(flags | Qt::MSWindowsFixedSizeDialogHint);
    }
}

void TForm::SetPosition(TPosition position) {
    // Takes effect at the next Show or modal loop; a window already on screen does not move.
    position_ = position;
}

void TForm::SetFont(const TFont& font) {
    font_ = font;
    window_->setFont(ToQFont(font));
}

void TForm::SetMenu(TMainMenu* menu) {
    auto* bar = new QMenuBar(window_);
    // As the layout's menu bar it sits above the client area and takes its height from it, which
    // SetClientSize allows for.
    static_cast<QVBoxLayout*>(window_->layout())->setMenuBar(bar);
    menu->AttachTo(bar);
}

void TForm::SetShowHint(bool show) {
    showHint_ = show;
}

void TForm::SetHelpContext(int context) {
    if (helpContext_ == 0 && context != 0) {
        auto* help = new QAction(window_);
        help->setShortcut(QKeySequence(Qt::Key_F1));
        help->setShortcutContext(Qt::WindowShortcut);
        window_->addAction(help);
        // The context is read when F1 is pressed, so a change from one non-zero context to another
        // needs no new action.
        QObject::connect(help, &QAction::triggered, Context(), [this] {
            Application.Dispatch([this] { Application.HelpCommand(HELP_CONTEXT, helpContext_); });
        });
    }
    helpContext_ = context;
}

void TForm::SetActiveControl(TControl* control) {
    // Remembered as well as focused, because RunModalLoop and ShowForStep set the focus again once
    // the form is being shown.
    activeControl_ = control;
    if (control)
        control->SetFocus();
}

// Qt links two widgets at a time: A, B, C becomes A to B, then B to C. A list of one or none
// changes nothing.
void TForm::SetTabOrder(std::initializer_list<TControl*> controls) {
    const TControl* previous = nullptr;
    for (TControl* c : controls) {
        if (previous)
            QWidget::setTabOrder(previous->widget_, c->widget_);
        previous = c;
    }
}

// Lets WMGetMinMaxInfo fill in the limits and applies the minimum size only.
void TForm::UpdateSizeLimits() {
    TMinMaxInfo info;
    WMGetMinMaxInfo(info);
    window_->setMinimumSize(info.MinTrackWidth, info.MinTrackHeight);
}

void TForm::SetIconFromFolder(const std::string& folder) {
    const QDir dir(QString::fromStdString(folder));
    QIcon icon;
    // Every file in the folder goes into one icon, and Qt picks the best fitting size when it
    // draws.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        icon.addFile(dir.filePath(name));
    window_->setWindowIcon(icon);
}

void TForm::NameComponents(std::initializer_list<std::pair<TComponent*, const char*>> components) {
    for (const auto& [component, name] : components)
        component->SetName(name);
}

void TForm::NameChanged() {
    window_->setObjectName(QString::fromStdString(Name()));
}

QWidget* TForm::ClientWidget() const {
    return client_;
}

void TForm::Show() {
    if (position_ == TPosition::poScreenCenter) {
        // The size has to be settled before centring. On a free area of 1920 by 1040 at the
        // origin, a frame of 800 by 600 goes to 560, 220.
        window_->adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            QRect frame = window_->frameGeometry();
            frame.moveCenter(area.center());
            window_->move(frame.topLeft());
        }
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool TForm::Visible() const {
    return window_->isVisible();
}

// A modal form is ended as cancelled, with no close query. Any other form sends itself a close
// event, and the result tells whether WindowCloseRequested allowed it.
bool TForm::Close() {
    if (modal_) {
        SetModalResult(mrCancel);
        return true;
    }
    return window_->close();
}

// The result is stored in each case, but the dialog is ended only while its own loop runs. Outside
// that loop ShowModal reads the stored value afterwards.
void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (modal_ && result != mrNone && looping_)
        static_cast<QDialog*>(window_)->done(result);
}

int TForm::ShowModal() {
    modalResult_ = mrNone;
    modal_ = true;
    // Clears the flag on every way out, an exception included.
    struct EndModal {
        TForm* form;
        ~EndModal() { form->modal_ = false; }
    } endModal{this};
    int result = ModalUser().ShowModal(*this);
    // The value returned by ModalUser comes first, then what a handler stored, then mrCancel. If
    // the call gives mrNone and a button had set mrOk, the answer is mrOk; the caller never gets
    // mrNone.
    if (result == mrNone)
        result = modalResult_;
    if (result == mrNone)
        result = mrCancel;
    modalResult_ = result;
    return result;
}

int TForm::RunModalLoop() {
    // Only a dialog has a loop to run; a form of another style counts as cancelled.
    auto* dialog = qobject_cast<QDialog*>(window_);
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
    if (activeControl_)
        activeControl_->SetFocus();
    // Only a form in its own loop ends that loop when given a result.
    looping_ = true;
    struct EndLoop {
        bool& looping;
        ~EndLoop() { looping = false; }
    } endLoop{looping_};
    return dialog->exec();
}

// Shows the form without a loop of its own, so a result set during the step is stored and does not
// close the window. Activation is reported by hand, so that FormActivate runs even if the window
// system does not activate the window.
int TForm::ShowForStep(const std::function<int(TForm&)>& step) {
    Show();
    if (activeControl_)
        activeControl_->SetFocus();
    WindowActivated();
    const int result = step(*this);
    window_->hide();
    return result;
}

void TForm::SetAccessibleDescription(const std::string& text) {
    window_->setAccessibleDescription(FromAnsi(text));
}

void TForm::WindowShown() {
    Application.Dispatch([this] { FormShow(); });
}

void TForm::WindowActivated() {
    Application.Dispatch([this] { FormActivate(); });
}

// The order matters: an ended session closes with no handler run, an agreed one ends without
// asking, and only then is the form queried. A false return from Dispatch keeps the window open.
bool TForm::WindowCloseRequested() {
    if (ended_)
        return true;
    if (sessionAgreed_) {
        EndSession();
        return true;
    }
    bool canClose = true;
    if (!Application.Dispatch([&] { FormCloseQuery(canClose); }))
        canClose = false;
    // The session ended while the question was open: that end has closed the window.
    if (ended_)
        return true;
    if (!canClose)
        return false;
    Application.Dispatch([this] { FormClose(); });
    // The application's loop does not outlive its main form.
    if (Application.MainForm() == this)
        QCoreApplication::quit();
    return true;
}

void TForm::WindowFinished(int result) {
    // Keeps the stored result right when the dialog ends by Esc or its close button, where
    // SetModalResult is not called.
    modalResult_ = result;
}

} // namespace platform
