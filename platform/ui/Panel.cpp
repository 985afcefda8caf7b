// SPDX-License-Identifier: GPL-3.0-or-later
// TPanel: bevels and a caption of its own drawing, as the design gives them.
#include "platform/ui/Forms.h"

#include "platform/ui/AccessibleRoles.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/QtBridge.h"

#include <QFrame>
#include <QPainter>

namespace platform {

namespace {

// Draws a panel's border, bevels and caption in paintEvent, from fields that TPanel's setters
// write straight into the widget before asking for a repaint. SetBevel also turns the same widths
// into contents margins and realigns the children, so the painted edge and the margins must be
// changed together.
class PanelWidget : public QFrame {
public:
    explicit PanelWidget(QWidget* parent) : QFrame(parent) {
        SetAccessibleRole(this, QAccessible::Pane);
    }

    QString caption;
    Qt::Alignment alignment = Qt::AlignCenter;
    TBevelCut outer = TBevelCut::bvRaised;
    TBevelCut inner = TBevelCut::bvNone;
    int bevelWidth = 1;
    int borderWidth = 0;
    bool singleBorder = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // What is still free of the panel: each step draws along the edge of r and then shrinks
        // it, so the order of the steps is the order from the outside in, and the caption gets
        // what is left.
        QRect r = rect();
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        auto bevel = [&](TBevelCut cut) {
            if (cut == TBevelCut::bvNone)
                return;
            // One ring a pixel wide for each step. Light at the top left and dark at the bottom
            // right looks raised; the other way round looks sunken.
            for (int i = 0; i < bevelWidth; ++i) {
                const QColor tl = cut == TBevelCut::bvRaised ? light : dark;
                const QColor br = cut == TBevelCut::bvRaised ? dark : light;
                p.setPen(tl);
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                // Drawn second, this colour takes the bottom left and top right corner pixels,
                // which both pairs of lines share.
                p.setPen(br);
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
                r.adjust(1, 1, -1, -1);
            }
        };
        if (singleBorder) {
            p.setPen(palette().color(QPalette::Shadow));
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so
            // without the adjustment the right and bottom lines would fall outside the widget.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            r.adjust(1, 1, -1, -1);
        }
        bevel(outer);
        r.adjust(borderWidth, borderWidth, -borderWidth, -borderWidth);
        bevel(inner);
        if (!caption.isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.setFont(font());
            // AlignVCenter is added here because SetCaptionAlignment stores only the horizontal
            // part. Without Qt::TextShowMnemonic an "&" is drawn as it stands.
            p.drawText(r, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, caption);
        }
    }
};

} // namespace

TPanel::TPanel(TWinParent* parent) : TControl(parent, new PanelWidget(ClientOf(parent))) {
    widget_->installEventFilter(new RealignFilter(Context(), this));
}

void TPanel::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<PanelWidget*>(widget_)->caption = FromAnsi(caption);
    // Drawn by the panel itself, the caption reaches a screen reader only this way.
    widget_->setAccessibleDescription(FromAnsi(caption).simplified());
    widget_->update();
}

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
    // The sum of what paintEvent takes off each side: a single border, two bevels of width 2 and a
    // border width of 3 give 1 + 2 + 3 + 2 = 8.
    const int edge = (singleBorder ? 1 : 0) + (outer != TBevelCut::bvNone ? bevelWidth : 0) +
                     borderWidth + (inner != TBevelCut::bvNone ? bevelWidth : 0);
    w->setContentsMargins(edge, edge, edge, edge);
    widget_->update();
    RealignChildren();
}

// paintEvent reads font() anew each time, so a repaint is enough.
void TPanel::FontChanged() {
    widget_->update();
}

} // namespace platform
