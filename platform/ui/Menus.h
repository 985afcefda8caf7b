// SPDX-License-Identifier: GPL-3.0-or-later
// Main menus and popup menus. A caption's "&" marks the access key; "-" is a separator.
// A disabled item does not run, chosen by mouse or by its shortcut.
#pragma once

#include "platform/ui/Forms.h"

#include <string>
#include <vector>

class QAction;
class QMenu;

namespace platform {

// Shortcuts as text: "F1".."F4", "Ins", "Del", "Enter", "Alt+X", "Ctrl+O".
class TMenuItem : public TComponent {
public:
    TMenuItem(const std::string& caption, const std::string& shortcut = {}, int helpContext = 0);
    ~TMenuItem() override;

    void Add(TMenuItem& item);

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // A further key for the item, as Redo has two.
    void AddShortCut(const std::string& shortcut);
    // The item's context, or the nearest enclosing menu's that has one.
    int EffectiveHelpContext() const;
    void SetChecked(bool checked);
    bool Checked() const { return checked_; }
    void SetEnabled(bool enabled);
    bool Enabled() const;
    // Starts a new column of its menu; Qt menus have none, so a separator stands in.
    void SetBreak(bool newColumn) { break_ = newColumn; }
    bool IsSeparator() const { return caption_ == "-"; }

    // Chooses the item as a user would: nothing happens while it is disabled.
    void Click();

    // Runs when chosen; for an item with a submenu, when the submenu opens.
    TNotifyEvent OnClick;

protected:
    void NameChanged() override;

private:
    friend class TMainMenu;
    friend class TPopupMenu;
    void Attach(QMenu* menu);
    void EnsureMenu();
    void Triggered();
    void MenuOpening();

    std::string caption_;
    int helpContext_;
    bool checked_ = false;
    bool break_ = false;
    TMenuItem* parent_ = nullptr;
    QAction* action_ = nullptr;
    QMenu* menu_ = nullptr;
};

class TMainMenu : public TComponent {
public:
    TMainMenu();
    ~TMainMenu() override;
    void Add(TMenuItem& item);
    // Before a key reaches the shortcuts: the menus holding an item with that shortcut run
    // their opening events, so the key acts exactly when the item would be enabled on
    // opening its menu. The key is Qt's combined key and modifiers.
    void RefreshForShortcut(int key);

protected:
    void NameChanged() override;

private:
    friend class TForm;
    // Item shortcuts work in this window; F1 on a highlighted item asks for its help.
    void AttachTo(QWidget* menuBar);
    std::vector<TMenuItem*> items_;
    QWidget* bar_ = nullptr;
};

class TPopupMenu : public TComponent {
public:
    TPopupMenu();
    ~TPopupMenu() override;
    void Add(TMenuItem& item);
    // Runs OnPopup, then shows the menu at the screen position.
    void Popup(int x, int y);
    TNotifyEvent OnPopup;

protected:
    void NameChanged() override;

private:
    QMenu* menu_;
};

} // namespace platform
