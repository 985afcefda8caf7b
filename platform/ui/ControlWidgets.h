// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the controls: the event filters and the validator that several of them share.
#pragma once

#include "platform/base/Win1252.h"
#include "platform/ui/Forms.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QToolTip>
#include <QValidator>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace platform {

// Mouse events that Qt widgets do not signal: double clicks anywhere, label clicks.

class MouseFilter : public QObject {
public:
    MouseFilter(QObject* parent, std::function<void()> dblClick, std::function<void()> click)
        : QObject(parent), dblClick_(std::move(dblClick)), click_(std::move(click)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && dblClick_)
            dblClick_();
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && click_)
            click_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> dblClick_;
    std::function<void()> click_;
};

inline QWidget* EventSurface(QWidget* widget) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return area->viewport();
    return widget;
}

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

// Leaves out, as it is typed or pasted, what the code page cannot hold, and says so: a beep
// and a tip at the field. The rest is kept, upper-cased when asked.
class AnsiValidator : public QValidator {
public:
    explicit AnsiValidator(QWidget* field) : QValidator(field), field_(field) {}
    bool upperCase = false;

    State validate(QString& input, int& pos) const override {
        QString kept, left;
        kept.reserve(input.size());
        const int cursor = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            QChar ch = input[i];
            if (UnicodeToWin1252(ch.unicode()) < 0) {
                // A character beyond 16 bits comes as two halves; both go, together.
                const qsizetype n =
                    ch.isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate()
                        ? 2
                        : 1;
                const QString one = input.mid(i, n);
                if (!left.contains(one))
                    left += one;
                if (i < cursor)
                    pos -= int(std::min<qsizetype>(n, cursor - i));
                i += n - 1;
                continue;
            }
            if (upperCase && ch >= QChar('a') && ch <= QChar('z'))
                ch = QChar(ch.unicode() - 32);
            kept.append(ch);
        }
        input = kept;
        if (!left.isEmpty())
            Tell(left);
        return Acceptable;
    }

private:
    void Tell(const QString& left) const {
        QApplication::beep();
        QToolTip::showText(field_->mapToGlobal(QPoint(0, field_->height())),
                           QStringLiteral("Left out what a catalog file cannot hold: "
                                          "\u201C%1\u201D")
                               .arg(left),
                           field_);
    }

    QWidget* field_;
};

// Esc is the field's own only where someone listens for it; otherwise it goes on to the
// dialog, which closes.
class EscapeFilter : public QObject {
public:
    EscapeFilter(QObject* parent, const TNotifyEvent& event, std::function<void()> fire)
        : QObject(parent), event_(event), fire_(std::move(fire)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && event_) {
            if (event->type() == QEvent::KeyPress)
                fire_();
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const TNotifyEvent& event_;
    std::function<void()> fire_;
};

} // namespace platform
