// SPDX-License-Identifier: GPL-3.0-or-later
// Forms and controls: the vocabulary the program's windows are written in. Each class wraps
// one Qt widget; the Qt objects stay behind this header, so the forms see none of them.
// Texts are Windows-1252 bytes unless a name says path.
#pragma once

#include "platform/base/Dialogs.h"
#include "platform/base/Font.h"
#include "platform/base/StringList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace platform {

class TComponent;
class TForm;
class TPopupMenu;
class TMainMenu;

using TNotifyEvent = std::function<void(TComponent* Sender)>;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TBevelCut { bvNone, bvLowered, bvRaised };
enum class TAlignment { taLeftJustify, taCenter, taRightJustify };
enum class TEditCharCase { ecNormal, ecUpperCase };

// Owns the connections of one control: they end with it, so no handler outlives its form.
class TComponent {
public:
    TComponent();
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // The name its form gives it. Its Qt object carries the same name, so that what looks at
    // the widgets from outside (an accessibility tool, a test) can tell which one it is.
    void SetName(const std::string& name);
    const std::string& Name() const { return name_; }
    // A handler run through the dispatch point, with this component as sender.
    void Fire(const TNotifyEvent& event);

protected:
    QObject* Context() const { return context_; }
    virtual void NameChanged() {}

private:
    QObject* context_;
    std::string name_;
};

class TWinParent;

class TControl : public TComponent {
public:
    ~TControl() override;

    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetWidth(int width);
    void SetHeight(int height);
    void SetLeft(int left);
    void SetAlign(TAlign align);
    TAlign Align() const { return align_; }

    void SetVisible(bool visible);
    bool Visible() const;
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetFocus();
    bool Focused() const;

    void SetFont(const TFont& font);
    const TFont& Font() const { return font_; }
    void SetColor(std::int32_t color);
    // A picture-only button's hint is also its accessible name.
    void SetHint(const std::string& hint);
    // What a screen reader calls the control.
    void SetAccessibleName(const std::string& name);
    void SetPopupMenu(TPopupMenu* menu);
    TPopupMenu* PopupMenu() const { return popup_; }
    void Repaint();

    TNotifyEvent OnDblClick;

protected:
    TControl(TWinParent* parent, QWidget* widget);
    virtual void FontChanged() {}
    void NameChanged() override;
    // The widget's colours from the font's colour and the control's own, over the palette.
    void ApplyColors();
    // The widget another control shows, and the area where a new control goes.
    static QWidget* WidgetOf(const TControl* control);
    static QWidget* ClientOf(const TWinParent* parent);

    QWidget* widget_;
    TWinParent* parent_;

private:
    friend class TWinParent;
    friend class TForm;
    friend class TFileDrop;
    TAlign align_ = TAlign::alNone;
    TFont font_;
    bool hasColor_ = false;
    std::int32_t color_ = 0;
    TPopupMenu* popup_ = nullptr;
};

// A control that holds others: a form's client area or a panel.
class TWinParent {
public:
    virtual ~TWinParent() = default;
    // The design font that children take until they are given their own.
    virtual const TFont& ParentFont() const = 0;
    void RealignChildren();

private:
    friend class TControl;
    virtual QWidget* ClientWidget() const = 0;
    std::vector<TControl*> aligned_;
};

class TPanel : public TControl, public TWinParent {
public:
    explicit TPanel(TWinParent* parent);
    const TFont& ParentFont() const override { return Font(); }

    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    void SetCaptionAlignment(TAlignment alignment);
    void SetBevel(TBevelCut outer, TBevelCut inner, int bevelWidth = 1, int borderWidth = 0,
                  bool singleBorder = false);

private:
    QWidget* ClientWidget() const override { return widget_; }
    void FontChanged() override;
    std::string caption_;
};

class TLabel : public TControl {
public:
    explicit TLabel(TWinParent* parent);
    void SetCaption(const std::string& caption);
    // A path shows in the file system's own encoding, elided in the middle when it does not
    // fit, and whole in the tool tip.
    void SetPathCaption(const std::string& path);
    std::string Caption() const { return caption_; }
    void SetAlignment(TAlignment alignment);
    void SetWordWrap(bool wrap);
    void SetFocusControl(TControl* control);
    TNotifyEvent OnClick;

private:
    std::string caption_;
};

class TBevel : public TControl {
public:
    explicit TBevel(TWinParent* parent);
};

// How far a long command has come; its form shows it while the command runs (TForm's
// SetProgressBar), and it is hidden otherwise.
class TProgressBar : public TControl {
public:
    explicit TProgressBar(TWinParent* parent);
    // done of total; total 0: the end is not known.
    void SetProgress(std::size_t done, std::size_t total);
    // Whether it would be seen if shown: what holds it is on screen.
    bool InSight() const;
};

class TImage : public TControl {
public:
    explicit TImage(TWinParent* parent);
    // XPM data; stretched to the control's size.
    void SetPicture(const char* const* xpm);
};

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TWinParent* parent);
    // XPM data of the normal image; the disabled one is made from it.
    void SetGlyph(const char* const* xpm);
    // A toggle stays down after a click and comes up on the next; 0 is a plain button.
    void SetGroupIndex(int group);
    void SetDown(bool down);
    bool Down() const;
    void Click();
    TNotifyEvent OnClick;
};

enum class TButtonKind { bkCustom, bkOK, bkCancel, bkHelp };

class TButton : public TControl {
public:
    TButton(TWinParent* parent, TButtonKind kind, const std::string& caption = {});
    void SetCaption(const std::string& caption);
    void SetDefault(bool isDefault);
    void SetModalResult(int result);
    void Click();
    TNotifyEvent OnClick;

private:
    TForm* form_;
    int modalResult_ = mrNone;
};

class TEdit : public TControl {
public:
    explicit TEdit(TWinParent* parent);
    std::string Text() const;
    void SetText(const std::string& text);
    // 0 is no limit.
    void SetMaxLength(int length);
    int MaxLength() const { return maxLength_; }
    void SetCharCase(TEditCharCase charCase);
    TEditCharCase CharCase() const { return charCase_; }
    void SelectAll();
    // The user changed the text.
    TNotifyEvent OnChange;
    // Esc pressed in the field.
    TNotifyEvent OnEscape;

private:
    int maxLength_ = 0;
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
};

enum class TComboStyle { csDropDownList, csDropDown };

// A drop-down list, or an editable text with a drop-down list. Its items stay as given
// unless Sorted is set.
class TComboBox : public TControl {
public:
    TComboBox(TWinParent* parent, TComboStyle style);
    void SetItems(const std::vector<std::string>& items);
    std::vector<std::string> Items() const;
    int Count() const;
    void SetSorted(bool sorted);
    // -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The selected item's text; with none selected, the text shown: what was typed in an
    // editable box, or what SetText put in a drop-down list.
    std::string Text() const;
    void SetText(const std::string& text);
    void SetDropDownCount(int count);
    void SelectAll();
    // The user picked an item.
    TNotifyEvent OnChange;
    // Esc pressed on the closed box.
    TNotifyEvent OnEscape;

private:
    TComboStyle style_;
    bool sorted_ = false;
    std::string shown_;
};

class TCheckBox : public TControl {
public:
    TCheckBox(TWinParent* parent, const std::string& caption);
    bool Checked() const;
    void SetChecked(bool checked);
};

// A list box over a model: lines live in a compact sorted store, never one widget or
// string object per row. Sorted insertion places a line after its equals.
class TListBox : public TControl {
public:
    explicit TListBox(TWinParent* parent);
    ~TListBox() override;

    int Count() const;
    std::string Items(int index) const;
    int Add(const std::string& line);
    void Delete(int index);
    void Clear();
    // Lines given in any order; the same result as adding them one by one.
    void AddBulk(const std::function<void(const std::function<void(std::string_view)>&)>& source);
    // A case-insensitive search for the first of equal lines, -1 when there is none.
    int IndexOf(const std::string& line) const;
    // The lines themselves, for reading in bulk.
    const TSortedLines& Lines() const;
    // Takes over the lines of a store sorted in the same order, leaving it empty: the
    // result of adding them one by one, without copying them.
    void TakeLines(TSortedLines& from);
    // Changes the lines where they stand, in one go; the change leaves them sorted.
    void EditLines(const std::function<void(TSortedLines&)>& change);

    // The focused row when it is selected, else the first selected one, else -1.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemHeight() const;
    void SetItemHeight(int height);

    // The user changed the selection, by mouse or keyboard.
    TNotifyEvent OnClick;
    // What a screen reader says for a row: its fields by name, where the line has them.
    void SetRowText(std::function<std::string(const std::string& line)> text);

    // Shows the entries whose indices filter puts in its vector (ascending) alone; it is
    // called now and whenever the lines change all at once. Entries added one by one or by
    // InsertRows join those shown. Indices given and taken here stay the lines' indices; a
    // filtered-out entry cannot be selected. An empty filter shows every line again.
    using TRowFilter = std::function<void(const TSortedLines&, std::vector<std::uint32_t>&)>;
    // With narrow, this first time it looks among the entries shown now alone: narrow gets
    // them and keeps those the filter would show.
    void SetRowFilter(TRowFilter filter, const TRowFilter& narrow = {});
    bool Filtered() const;
    int ShownCount() const;
    // With a filter, the entries shown, ascending.
    const std::vector<std::uint32_t>& ShownRows() const;

    // Many rows at once: Shift or Ctrl with the arrows and clicks, Ctrl+Space.
    void SetMultiSelect(bool multi);
    // The selected rows as runs [first, last], ascending, none touching another.
    std::vector<std::pair<int, int>> SelectedRuns() const;
    int SelCount() const;
    void SelectAll();
    // Selects the rows (ascending) alone, the focus and the view on the first.
    void SelectRows(const std::vector<int>& rows);
    // line(k) goes to rows[k] of the list that results, rows ascending; and out again.
    void InsertRows(const std::vector<int>& rows,
                    const std::function<std::string_view(std::size_t)>& line);
    void DeleteRows(const std::vector<int>& rows);

private:
    void FontChanged() override;
    // The selection as runs of rows shown.
    std::vector<std::pair<int, int>> SelectedRowRuns() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Hides a control for the length of a block and shows it again on every path.
class THiddenWhile {
public:
    explicit THiddenWhile(TControl& control) : control_(control), was_(control.Visible()) {
        control_.SetVisible(false);
    }
    ~THiddenWhile() { control_.SetVisible(was_); }
    THiddenWhile(const THiddenWhile&) = delete;
    THiddenWhile& operator=(const THiddenWhile&) = delete;

private:
    TControl& control_;
    bool was_;
};

enum class TFormStyle { fsMainWindow, fsDialog };
enum class TBorderStyle { bsSizeable, bsDialog, bsSingle };
enum class TPosition { poDesigned, poDefault, poScreenCenter };

struct TMinMaxInfo {
    int MinTrackWidth = 0;
    int MinTrackHeight = 0;
};

class TForm : public TComponent, public TWinParent {
public:
    explicit TForm(TFormStyle style);
    ~TForm() override;

    // Runs once, when the application creates the form.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormCloseQuery(bool& canClose) { (void)canClose; }
    virtual void FormClose() {}
    virtual void FormDestroy() {}
    // The session is ending (a logout, or a signal to end). canAsk: a question may be shown
    // and waited for. True lets the form close; closing then asks nothing more. By default
    // the close query when asking is allowed, and yes otherwise.
    virtual bool FormQueryEndSession(bool canAsk);
    // Asked whenever the window's size limits may have changed.
    virtual void WMGetMinMaxInfo(TMinMaxInfo& info) { (void)info; }

    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    // What a screen reader reads after the window's title, as what the window is about.
    void SetAccessibleDescription(const std::string& text);
    // The session's end has closed it for good.
    bool Ended() const { return ended_; }
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBorderStyle(TBorderStyle style);
    void SetPosition(TPosition position);
    void SetFont(const TFont& font);
    const TFont& Font() const { return font_; }
    const TFont& ParentFont() const override { return font_; }
    void SetMenu(TMainMenu* menu);
    // A dialog's help topic, shown by F1 anywhere in it.
    void SetHelpContext(int context);
    // Tool tips of the form and its controls.
    void SetShowHint(bool show);
    bool ShowHint() const { return showHint_; }
    void SetActiveControl(TControl* control);
    // The keyboard's Tab order among the given controls, first to last.
    void SetTabOrder(std::initializer_list<TControl*> controls);
    // Re-asks WMGetMinMaxInfo and applies the limits.
    void UpdateSizeLimits();
    // Where the main form shows the progress of a command that runs long; without one, or
    // with it out of sight, a small progress window does.
    void SetProgressBar(TProgressBar* bar) { progressBar_ = bar; }
    TProgressBar* ProgressBar() const { return progressBar_; }
    // The window icon from every picture in a folder (a resource folder too), one per size.
    void SetIconFromFolder(const std::string& folder);

    void Show();
    bool Visible() const;
    // A close request: close-query, then close and hide. False when refused.
    bool Close();
    int ShowModal();
    void SetModalResult(int result);
    int ModalResult() const { return modalResult_; }
    bool Modal() const { return modal_; }

    // Called by the application object.
    void DoCreate();
    void DoDestroy();
    // The session's end, as the application object receives it: asks FormQueryEndSession
    // and remembers a yes until the person next types or clicks (a logout that was called
    // off elsewhere must not leave the next close unasked).
    bool QueryEndSession(bool canAsk);
    // Closes the window without a question, as an agreed end of the session does: the close
    // handler runs unattended, and every loop ends.
    void EndSession();

    // The form's window calls these.
    void WindowShown();
    void WindowActivated();
    bool WindowCloseRequested();
    void WindowFinished(int result);

protected:
    // Names the form's components as its design does.
    static void
    NameComponents(std::initializer_list<std::pair<TComponent*, const char*>> components);
    void NameChanged() override;

private:
    friend class TScreenUser;
    friend class TScriptedUser;
    QWidget* ClientWidget() const override;
    // The person's modal step: Qt's modal loop, until a result ends it.
    int RunModalLoop();
    // A scripted step: the form shown and active, without a loop, while step runs.
    int ShowForStep(const std::function<int(TForm&)>& step);

    TFormStyle style_;
    QWidget* window_;
    QWidget* client_;
    std::string caption_;
    TFont font_;
    TPosition position_ = TPosition::poDesigned;
    int helpContext_ = 0;
    bool showHint_ = true;
    int modalResult_ = mrNone;
    bool modal_ = false;
    bool looping_ = false;
    bool destroyHandled_ = false;
    bool sessionAgreed_ = false;
    bool ended_ = false;
    TControl* activeControl_ = nullptr;
    TProgressBar* progressBar_ = nullptr;
};

} // namespace platform
