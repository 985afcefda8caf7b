// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace platform {

namespace {

// The glyphs are 16-pixel drawings. Made larger pixel by pixel they turn blocky, and
// smoothly they turn blurred; Scale2x and Scale3x (EPX) instead give each pixel's corners
// the colour of the neighbours that meet there, so edges stay crisp and diagonals smooth,
// in the picture's own colours.
QImage Scale2x(const QImage& src) {
    const int w = src.width(), h = src.height();
    QImage out(w * 2, h * 2, QImage::Format_ARGB32);
    const auto at = [&](int x, int y) {
        return src.pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y),
                       d = at(x, y + 1);
            const bool corners = a != d && c != b;
            out.setPixel(2 * x, 2 * y, corners && c == a ? a : p);
            out.setPixel(2 * x + 1, 2 * y, corners && a == b ? b : p);
            out.setPixel(2 * x, 2 * y + 1, corners && d == c ? c : p);
            out.setPixel(2 * x + 1, 2 * y + 1, corners && b == d ? d : p);
        }
    return out;
}

QImage Scale3x(const QImage& src) {
    const int w = src.width(), h = src.height();
    QImage out(w * 3, h * 3, QImage::Format_ARGB32);
    const auto at = [&](int x, int y) {
        return src.pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb a = at(x - 1, y - 1), b = at(x, y - 1), c = at(x + 1, y - 1),
                       d = at(x - 1, y), e = at(x, y), f = at(x + 1, y), g = at(x - 1, y + 1),
                       hh = at(x, y + 1), i = at(x + 1, y + 1);
            QRgb o[9] = {e, e, e, e, e, e, e, e, e};
            if (b != hh && d != f) {
                o[0] = d == b ? d : e;
                o[1] = (d == b && e != c) || (b == f && e != a) ? b : e;
                o[2] = b == f ? f : e;
                o[3] = (d == b && e != g) || (d == hh && e != a) ? d : e;
                o[5] = (b == f && e != i) || (hh == f && e != c) ? f : e;
                o[6] = d == hh ? d : e;
                o[7] = (d == hh && e != i) || (hh == f && e != g) ? hh : e;
                o[8] = hh == f ? f : e;
            }
            for (int k = 0; k < 9; ++k)
                out.setPixel(3 * x + k % 3, 3 * y + k / 3, o[k]);
        }
    return out;
}

} // namespace

TSpeedButton::TSpeedButton(TWinParent* parent)
    : TControl(parent, new QToolButton(ClientOf(parent))) {
    auto* button = static_cast<QToolButton*>(widget_);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    QObject::connect(button, &QToolButton::clicked, Context(), [this] { Fire(OnClick); });
}

void TSpeedButton::SetGlyph(const char* const* xpm) {
    const QImage one = QPixmap(xpm).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage two = Scale2x(one);
    const QImage three = Scale3x(one);
    // One picture for each usual scale (1, 1.5, 2, 3, 4), so none is drawn resized; the
    // one-and-a-half is the threefold picture halved.
    const QImage sizes[] = {
        one,
        three.scaled(three.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        two,
        three,
        Scale2x(two),
    };
    QStyleOption option;
    option.initFrom(widget_);
    QIcon icon;
    for (const QImage& image : sizes) {
        const QPixmap normal = QPixmap::fromImage(image);
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(widget_->style()->generatedIconPixmap(QIcon::Disabled, normal, &option),
                       QIcon::Disabled);
    }
    static_cast<QToolButton*>(widget_)->setIcon(icon);
}

void TSpeedButton::SetGroupIndex(int group) {
    // Each toggle of the design is alone in its group and may be all up: a checkable
    // button is exactly that.
    static_cast<QToolButton*>(widget_)->setCheckable(group != 0);
}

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

void TSpeedButton::Click() {
    if (widget_->isEnabled())
        static_cast<QToolButton*>(widget_)->click();
}

} // namespace platform
