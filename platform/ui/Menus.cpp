// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Menus.h"

#include "platform/ui/Application.h"
#include "platform/ui/QtBridge.h"

#include <QAction>
#include <QApplication>
#include <QKeyCombination>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <functional>
#include <vector>

namespace platform {

namespace {

// Turns a shortcut name into the key sequences that trigger an item. An empty name gives an empty
// list, so the item gets no shortcut. "Enter" gives two sequences because Qt reports the keypad
// key as Key_Enter and the main key as Key_Return.
QList<QKeySequence> ParseShortCut(const std::string& text) {
    if (text.empty())
        return {};
    if (text == "Ins")
        return {QKeySequence(Qt::Key_Insert)};
    if (text == "Del")
        return {QKeySequence(Qt::Key_Delete)};
    // The first sequence is the one a menu shows: "Enter", as the design names the key.
    if (text == "Enter")
        return {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)};
    // PortableText keeps the parse independent of the user's language, so "Ctrl+S" reads the same
    // under every locale.
    return {
        QKeySequence::fromString(QString::fromLatin1(text.c_str()), QKeySequence::PortableText)};
}

// F1 on a highlighted item asks for that item's help; the key must not reach the Help
// menu's own F1 shortcut while a menu is open.
class MenuHelpFilter : public QObject {
public:
    explicit MenuHelpFilter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        // Accepting the override makes Qt deliver F1 as an ordinary KeyPress instead of matching
        // shortcuts. That second event runs the code below, so help is asked for once per press.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        auto* menu = qobject_cast<QMenu*>(watched);
        QAction* action = menu ? menu->activeAction() : nullptr;
        auto* item =
            action ? static_cast<TMenuItem*>(action->property("qivaItem").value<void*>()) : nullptr;
        int context = 0;
        // The highlighted item decides, even if its answer is 0. The menu's owner is asked only
        // when nothing is highlighted.
        if (item)
            context = item->EffectiveHelpContext();
        else if (menu)
            if (auto* owner = static_cast<TMenuItem*>(
                    menu->menuAction()->property("qivaItem").value<void*>()))
                context = owner->EffectiveHelpContext();
        // Close the whole chain of open menus before the help shows.
        for (QWidget* w = menu; w; w = qobject_cast<QMenu*>(w) ? w->parentWidget() : nullptr)
            if (auto* m = qobject_cast<QMenu*>(w))
                m->hide();
        // The context is captured by value because the dispatched call must not depend on this
        // function's locals. Zero means no help topic, yet the key is still consumed.
        if (context != 0)
            Application.Dispatch([context] { Application.HelpCommand(HELP_CONTEXT, context); });
        return true;
    }
};

// Sees every key in the menu bar's window before Qt looks for its shortcut.
class ShortcutRefresh : public QObject {
public:
    ShortcutRefresh(QObject* parent, TMainMenu* menu, QWidget* bar)
        : QObject(parent), menu_(menu), bar_(bar) {
        // Installed on the application, the filter sees events for whichever widget has the focus;
        // the window test below narrows that down.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The override goes to the focus widget, then up through its parents; refreshing is
        // cheap and the same each time.
        if (event->type() == QEvent::ShortcutOverride) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == bar_->window()) {
                auto* key = static_cast<QKeyEvent*>(event);
                // Qt marks keypad keys with an extra modifier that parsed shortcuts lack. Without
                // masking it, keypad Enter would never equal the plain Key_Enter sequence.
                const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
                menu_->RefreshForShortcut(
                    QKeyCombination(modifiers, Qt::Key(key->key())).toCombined());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMainMenu* menu_;
    QWidget* bar_;
};

// Relies on the "qivaItem" property, which must hold a TMenuItem pointer stored as void*; the cast
// back is unchecked.
TMenuItem* ItemOf(QAction* action) {
    return static_cast<TMenuItem*>(action->property("qivaItem").value<void*>());
}

} // namespace

TMenuItem::TMenuItem(const std::string& caption, const std::string& shortcut, int helpContext)
    : caption_(caption), helpContext_(helpContext) {
    // A separator's "-" is the design's mark, not a text to show.
    action_ = new QAction(caption == "-" ? QString() : FromAnsi(caption), Context());
    action_->setProperty("qivaItem", QVariant::fromValue<void*>(this));
    if (caption == "-")
        action_->setSeparator(true);
    action_->setShortcuts(ParseShortCut(shortcut));
    action_->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action_, &QAction::triggered, Context(), [this] { Triggered(); });
}

// The menu is created without a parent, so it is deleted here. The action is a child of Context()
// and is left to it.
TMenuItem::~TMenuItem() {
    delete menu_;
}

// Turns a plain item into a submenu on first use; later calls do nothing. From then on OnClick
// fires when the menu is about to show, not when the action is triggered.
void TMenuItem::EnsureMenu() {
    if (menu_)
        return;
    menu_ = new QMenu(FromAnsi(caption_));
    menu_->setObjectName(QString::fromStdString(Name()));
    menu_->menuAction()->setProperty("qivaItem", QVariant::fromValue<void*>(this));
    menu_->installEventFilter(new MenuHelpFilter(Context()));
    QObject::connect(menu_, &QMenu::aboutToShow, Context(), [this] { MenuOpening(); });
    action_->setMenu(menu_);
}

// Links the item to its parent, which the help lookup climbs, without taking ownership.
void TMenuItem::Add(TMenuItem& item) {
    EnsureMenu();
    item.parent_ = this;
    item.Attach(menu_);
}

// break_ is read only here, so it must be set before the item is added.
void TMenuItem::Attach(QMenu* menu) {
    if (break_)
        menu->addSeparator();
    menu->addAction(action_);
}

void TMenuItem::NameChanged() {
    action_->setObjectName(QString::fromStdString(Name()));
    if (menu_)
        menu_->setObjectName(QString::fromStdString(Name()));
}

// The nearest non-zero context wins: with 0 on the item, 0 on its parent and 120 above that, the
// result is 120.
int TMenuItem::EffectiveHelpContext() const {
    for (const TMenuItem* item = this; item; item = item->parent_)
        if (item->helpContext_ != 0)
            return item->helpContext_;
    return 0;
}

void TMenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    action_->setText(FromAnsi(caption));
}

void TMenuItem::AddShortCut(const std::string& shortcut) {
    // Appending keeps the first sequence, the one the menu shows, in place.
    action_->setShortcuts(action_->shortcuts() + ParseShortCut(shortcut));
}

void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    action_->setCheckable(true);
    action_->setChecked(checked);
}

void TMenuItem::SetEnabled(bool enabled) {
    action_->setEnabled(enabled);
}

bool TMenuItem::Enabled() const {
    return action_->isEnabled();
}

void TMenuItem::Click() {
    if (action_->isEnabled())
        action_->trigger();
}

// If checked_ is true, a click makes Qt clear the mark; it is set again here before OnClick runs,
// so the handler sees the old state and changes it through SetChecked.
void TMenuItem::Triggered() {
    // Qt flips a checkable action by itself; here the handler decides the mark.
    if (action_->isCheckable() && action_->isChecked() != checked_)
        action_->setChecked(checked_);
    if (!menu_)
        Fire(OnClick);
}

void TMenuItem::MenuOpening() {
    Fire(OnClick);
}

TMainMenu::TMainMenu() = default;
TMainMenu::~TMainMenu() = default;

// Keeps only a pointer, so the item must outlive this menu. Items must be added before AttachTo,
// which walks the list once.
void TMainMenu::Add(TMenuItem& item) {
    items_.push_back(&item);
    // A top-level entry always opens a menu, even one still empty.
    item.EnsureMenu();
}

void TMainMenu::NameChanged() {
    if (bar_)
        bar_->setObjectName(QString::fromStdString(Name()));
}

// The widget must really be a QMenuBar, as the cast is unchecked. NameChanged is called again
// because a name set earlier had no bar to go to.
void TMainMenu::AttachTo(QWidget* menuBar) {
    bar_ = menuBar;
    NameChanged();
    auto* bar = static_cast<QMenuBar*>(menuBar);
    for (TMenuItem* item : items_)
        bar->addMenu(item->menu_);
    new ShortcutRefresh(Context(), this, bar_);
}

// Runs the opening handlers of the menus above a matching item, so they can update it before Qt
// looks up the shortcut. For a match under File > Export, File's handler runs first, then
// Export's.
void TMainMenu::RefreshForShortcut(int key) {
    const QKeySequence pressed(QKeyCombination::fromCombined(key));
    // The menus that lead to a matching item, outermost first, each opened once.
    std::vector<TMenuItem*> path, opening;
    const std::function<void(QMenu*)> visit = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (QMenu* sub = action->menu()) {
                path.push_back(ItemOf(action));
                visit(sub);
                path.pop_back();
            } else if (action->shortcuts().contains(pressed)) {
                for (TMenuItem* item : path)
                    if (std::find(opening.begin(), opening.end(), item) == opening.end())
                        opening.push_back(item);
            }
        }
    };
    for (TMenuItem* item : items_) {
        path.assign(1, item);
        visit(item->menu_);
    }
    // Handlers run only after the walk, so changes they make to the menus cannot disturb it.
    for (TMenuItem* item : opening)
        item->MenuOpening();
}

TPopupMenu::TPopupMenu() : menu_(new QMenu) {
    QObject::connect(menu_, &QMenu::aboutToShow, Context(), [this] { Fire(OnPopup); });
}

TPopupMenu::~TPopupMenu() {
    delete menu_;
}

void TPopupMenu::Add(TMenuItem& item) {
    // The item's parent_ stays as it was, so help lookup does not climb into the popup.
    item.Attach(menu_);
}

void TPopupMenu::Popup(int x, int y) {
    // Takes screen coordinates and returns at once, without waiting for a choice.
    menu_->popup(QPoint(x, y));
}

void TPopupMenu::NameChanged() {
    menu_->setObjectName(QString::fromStdString(Name()));
}

} // namespace platform
