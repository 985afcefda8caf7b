// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the controls: the event filters and the validator that several of them share.
#pragma once

#include "platform/base/Win1252.h"
#include "platform/ui/Forms.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QValidator>
#include <QWidget>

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

// Refuses at typing what the code page cannot hold, and upper-cases when asked.
class AnsiValidator : public QValidator {
public:
    explicit AnsiValidator(QObject* parent) : QValidator(parent) {}
    bool upperCase = false;

    State validate(QString& input, int&) const override {
        for (QChar& ch : input) {
            if (UnicodeToWin1252(ch.unicode()) < 0)
                return Invalid;
            if (upperCase && ch >= QChar('a') && ch <= QChar('z'))
                ch = QChar(ch.unicode() - 32);
        }
        return Acceptable;
    }
};

} // namespace platform
