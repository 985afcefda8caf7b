// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the list box: the model that shows its sorted lines, and the delegate that
// gives every row the same size.
#pragma once

#include "platform/base/StringList.h"
#include "platform/base/Win1252.h"
#include "platform/ui/QtBridge.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QModelIndex>
#include <QSize>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LineModel : public QAbstractListModel {
public:
    explicit LineModel(QObject* parent) : QAbstractListModel(parent) {}
    TSortedLines lines{true};
    std::function<std::string(const std::string&)> rowText;

    // While the lines change in one go, other cores may be moving them: the window, painted
    // meanwhile, sees no rows.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || changing_ ? 0 : lines.Count();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (changing_)
            return {};
        if (role == Qt::DisplayRole && index.row() >= 0 && index.row() < lines.Count())
            return FromAnsi(lines.Get(index.row()));
        if (role == Qt::AccessibleTextRole && rowText && index.row() >= 0 &&
            index.row() < lines.Count())
            return FromAnsi(rowText(lines.Get(index.row())));
        return {};
    }

    // What typing in the list looks for: the first row from start on, wrapping round, whose
    // text begins with the letters typed, letter case ignored. Qt's own search would make a
    // text of every row on the way; this one compares the bytes on all cores, each folded as
    // Qt folds the character it stands for, with the same answer.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override {
        if (role != Qt::DisplayRole || hits != 1 ||
            flags != (Qt::MatchStartsWith | Qt::MatchWrap) || !start.isValid() ||
            start.model() != this || changing_ || value.typeId() != QMetaType::QString)
            return QAbstractListModel::match(start, role, value, hits, flags);
        const QString key = value.toString();
        std::vector<char16_t> folded(std::size_t(key.size()));
        for (qsizetype i = 0; i < key.size(); ++i)
            folded[std::size_t(i)] = key[i].toCaseFolded().unicode();
        static const std::vector<char16_t> byteFolded = [] {
            std::vector<char16_t> table(256);
            for (int b = 0; b < 256; ++b)
                table[std::size_t(b)] =
                    QChar(char16_t(Win1252ToUnicode(static_cast<unsigned char>(b))))
                        .toCaseFolded()
                        .unicode();
            return table;
        }();
        const auto begins = [&](std::string_view line) {
            if (line.size() < folded.size())
                return false;
            for (std::size_t i = 0; i < folded.size(); ++i)
                if (byteFolded[static_cast<unsigned char>(line[i])] != folded[i])
                    return false;
            return true;
        };
        const int from = start.row();
        int row = lines.FindFrom(from, begins);
        if (row < 0 && from > 0) {
            row = lines.FindFrom(0, begins);
            if (row >= from)
                row = -1;
        }
        if (row < 0)
            return {};
        return {index(row, start.column())};
    }

    void Insert(int row, std::string_view line) {
        ++generation_;
        beginInsertRows(QModelIndex(), row, row);
        lines.Add(line);
        Count(line.size(), +1);
        endInsertRows();
    }

    void InsertAt(int row, std::string_view line) {
        beginInsertRows(QModelIndex(), row, row);
        lines.InsertRows({row}, [line](std::size_t) { return line; });
        Count(line.size(), +1);
        endInsertRows();
    }

    void Remove(int row) {
        ++generation_;
        beginRemoveRows(QModelIndex(), row, row);
        Count(lines[row].size(), -1);
        lines.Delete(row);
        endRemoveRows();
    }

    template <class F> void Reset(F change) {
        ++generation_;
        beginResetModel();
        changing_ = true;
        try {
            change();
        } catch (...) {
            changing_ = false;
            ++generation_;
            Recount();
            endResetModel();
            throw;
        }
        changing_ = false;
        ++generation_;
        Recount();
        endResetModel();
    }

    // The length of the longest line, kept as lines come and go, so that the rows' width
    // never needs a pass over the lines.
    std::size_t Longest() const { return longest_; }
    // Changes with every change of the lines.
    std::uint64_t Generation() const { return generation_; }

private:
    void Count(std::size_t length, int delta) {
        if (length >= lengths_.size())
            lengths_.resize(length + 1, 0);
        lengths_[length] += delta;
        if (delta > 0)
            longest_ = std::max(longest_, length);
        else
            while (longest_ > 0 && lengths_[longest_] == 0)
                --longest_;
    }
    void Recount() {
        lengths_.assign(lengths_.size(), 0);
        longest_ = 0;
        for (int i = 0; i < lines.Count(); ++i)
            Count(lines[i].size(), +1);
    }

    std::vector<int> lengths_;
    std::size_t longest_ = 0;
    std::uint64_t generation_ = 0;
    bool changing_ = false;
};

class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(QObject* parent, const LineModel* model)
        : QStyledItemDelegate(parent), model_(model) {}
    // The height asked for; a row is never lower than its font's ascent and descent.
    int height = 13;

    static int RowHeight(int asked, const QFontMetrics& metrics) {
        return std::max(asked, metrics.height());
    }

    // Every row as wide as the longest line, so the view scrolls sideways to the end of
    // any of them.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QFontMetrics& metrics = option.fontMetrics;
        const int width = LinesWidth(option.font, metrics) + 2 * TextMargin(option) + 1;
        return QSize(width, RowHeight(height, metrics));
    }

    // A row that does not show whole tells all of it in its tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        qsizetype end = text.size();
        while (end > 0 && text[end - 1].isSpace())
            --end;
        const QString shown = text.left(end);
        const int left = option.rect.left() + TextMargin(option);
        const int right = left + option.fontMetrics.horizontalAdvance(shown);
        if (shown.isEmpty() || (left >= 0 && right <= view->viewport()->width())) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(
            event->globalPos(),
            QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(shown.toHtmlEscaped()),
            view->viewport(), option.rect);
        return true;
    }

private:
    // A short list, such as the group list, is as wide as its widest line. A long one gets
    // room for the widest character a line can hold in every place, without a pass over the
    // lines; not the face's widest glyph, which in a face with symbols or CJK is far wider
    // than any letter.
    static constexpr int MeasuredLines = 4096;
    int LinesWidth(const QFont& font, const QFontMetrics& metrics) const {
        const QString key = font.key();
        if (key == widthFont_ && model_->Generation() == widthGeneration_)
            return width_;
        // No rows while the lines change in one go: they are not to be read then.
        const int rows = model_->rowCount(QModelIndex());
        const TSortedLines& lines = model_->lines;
        int width = 0;
        if (rows <= MeasuredLines) {
            for (int i = 0; i < rows; ++i)
                width = std::max(width, metrics.horizontalAdvance(FromAnsi(lines.Get(i))));
        } else {
            width = int(model_->Longest()) * WidestCharacter(metrics);
        }
        widthFont_ = key;
        widthGeneration_ = model_->Generation();
        width_ = width;
        return width;
    }

    static int WidestCharacter(const QFontMetrics& metrics) {
        int widest = 1;
        for (int byte = 0x20; byte <= 0xFF; ++byte)
            widest = std::max(widest, metrics.horizontalAdvance(QChar(char16_t(
                                          Win1252ToUnicode(static_cast<unsigned char>(byte))))));
        return widest;
    }

    static int TextMargin(const QStyleOptionViewItem& option) {
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    }

    const LineModel* model_;
    mutable QString widthFont_;
    mutable std::uint64_t widthGeneration_ = 0;
    mutable int width_ = 0;
};

} // namespace platform
