// SPDX-License-Identifier: GPL-3.0-or-later
// Pages of controls, one shown at a time, chosen by their tabs. Ctrl+Tab and Ctrl+PageDown go
// to the next page, Ctrl+Shift+Tab and Ctrl+PageUp back, from anywhere in the window: a
// table on a page would otherwise keep Ctrl+PageDown for itself. A tab's caption (with & for
// its access key) is also what a screen reader calls the tab and its page.
#pragma once

#include "platform/ui/Forms.h"

#include <string>
#include <vector>

namespace platform {

class TTabSheet;

class TPageControl : public TControl, public TWinParent {
public:
    explicit TPageControl(TWinParent* parent);
    const TFont& ParentFont() const override { return Font(); }

    int PageCount() const { return int(pages_.size()); }
    TTabSheet* Pages(int index) const;
    // -1 while there is no page.
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    // The next page after the active one, or the one before; round from the last to the first.
    void SelectNextPage(bool forward);

    // The user went to another page.
    TNotifyEvent OnChange;

private:
    friend class TTabSheet;
    QWidget* ClientWidget() const override { return widget_; }
    void AddPage(TTabSheet* page);
    void CaptionChanged(const TTabSheet* page);
    std::vector<TTabSheet*> pages_;
    // Set while the program itself changes the page, which is no change by the user.
    bool setting_ = false;
};

class TTabSheet : public TControl, public TWinParent {
public:
    // The page goes after those its control has.
    TTabSheet(TPageControl* pages, const std::string& caption);
    const TFont& ParentFont() const override { return Font(); }

    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    int PageIndex() const;
    TPageControl* PageControl() const { return pages_; }

private:
    QWidget* ClientWidget() const override { return widget_; }
    TPageControl* pages_;
    std::string caption_;
};

} // namespace platform
