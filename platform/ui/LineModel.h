// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the list box: the model that shows its sorted lines, and the delegate that
// gives every row the same size.
#pragma once

#include "platform/base/Parallel.h"
#include "platform/base/StringList.h"
#include "platform/base/TextCompare.h"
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
#include <array>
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

    // A filter shows the lines of some entries only: rows are then places in `shown`, which
    // holds those entries' indices in the lines, ascending. Entries added or changed while
    // it is on join it, so the user sees what was done, until the filter is made again.
    using TFilter = std::function<void(const TSortedLines&, std::vector<std::uint32_t>&)>;
    TFilter filter;
    std::vector<std::uint32_t> shown;
    bool Filtered() const { return bool(filter); }
    int Entry(int row) const { return Filtered() ? int(shown[std::size_t(row)]) : row; }
    // The row that shows an entry; -1 when it is filtered out.
    int RowOf(int entry) const {
        if (!Filtered())
            return entry;
        const auto at = std::lower_bound(shown.begin(), shown.end(), std::uint32_t(entry));
        return at != shown.end() && *at == std::uint32_t(entry) ? int(at - shown.begin()) : -1;
    }
    // The first row showing an entry at or after the given one.
    int RowFrom(int entry) const {
        return Filtered() ? int(std::lower_bound(shown.begin(), shown.end(), std::uint32_t(entry)) -
                                shown.begin())
                          : entry;
    }
    void Refilter() {
        if (Filtered())
            filter(lines, shown);
        else
            std::vector<std::uint32_t>().swap(shown);
    }
    // The lines went to rows (ascending, in the list that results): they join what is shown.
    void ShownInserted(const std::vector<int>& rows) {
        if (!Filtered() || rows.empty())
            return;
        std::size_t j = 0;
        for (std::uint32_t& e : shown) {
            while (j < rows.size() && std::size_t(rows[j]) - j <= e)
                ++j;
            e += std::uint32_t(j);
        }
        // Merged from the back, in place; room for one index an entry, never more.
        std::size_t a = shown.size(), b = rows.size();
        if (shown.capacity() < a + b)
            shown.reserve(std::max<std::size_t>(a + b, std::size_t(lines.Count())));
        shown.resize(a + b);
        for (std::size_t out = a + b; out > 0; --out) {
            if (b > 0 && (a == 0 || std::uint32_t(rows[b - 1]) > shown[a - 1]))
                shown[out - 1] = std::uint32_t(rows[--b]);
            else
                shown[out - 1] = shown[--a];
        }
    }
    // The rows (ascending, in the list as it was) went.
    void ShownDeleted(const std::vector<int>& rows) {
        if (!Filtered() || rows.empty())
            return;
        std::size_t j = 0, out = 0;
        for (const std::uint32_t e : shown) {
            while (j < rows.size() && std::uint32_t(rows[j]) < e)
                ++j;
            if (j < rows.size() && std::uint32_t(rows[j]) == e)
                continue;
            shown[out++] = e - std::uint32_t(j);
        }
        shown.resize(out);
    }

    // While the lines change in one go, other cores may be moving them: the window, painted
    // meanwhile, sees no rows.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || changing_ ? 0 : Filtered() ? int(shown.size()) : lines.Count();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (changing_)
            return {};
        const int rows = Filtered() ? int(shown.size()) : lines.Count();
        if (role == Qt::DisplayRole && index.row() >= 0 && index.row() < rows)
            return FromAnsi(lines.Get(Entry(index.row())));
        if (role == Qt::AccessibleTextRole && rowText && index.row() >= 0 && index.row() < rows)
            return FromAnsi(rowText(lines.Get(Entry(index.row()))));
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
        // Where every letter typed is ASCII and only its ASCII partner folds with it, the
        // rows that begin with the key stand together in the list's order: two binary searches
        // find them.
        static const std::array<bool, 128> foldsAlone = [] {
            std::array<bool, 128> alone{};
            for (int a = 0; a < 128; ++a) {
                alone[std::size_t(a)] = true;
                for (int b = 0; b < 256; ++b)
                    if ((byteFolded[std::size_t(b)] == byteFolded[std::size_t(a)]) !=
                        (FoldByte(static_cast<unsigned char>(b)) ==
                         FoldByte(static_cast<unsigned char>(a))))
                        alone[std::size_t(a)] = false;
            }
            return alone;
        }();
        std::string bytes;
        for (qsizetype i = 0; i < key.size(); ++i) {
            const char16_t c = key[i].unicode();
            if (c >= 128 || !foldsAlone[c]) {
                bytes.clear();
                break;
            }
            bytes.push_back(char(c));
        }
        const std::size_t n = Filtered() ? shown.size() : std::size_t(lines.Count());
        const auto at = [&](std::size_t row) {
            return lines[Filtered() ? int(shown[row]) : int(row)];
        };
        if (!bytes.empty()) {
            const std::size_t lo =
                Bound(0, n, [&](std::size_t row) { return CompareText(at(row), bytes) < 0; });
            if (lo == n || !begins(at(lo)))
                return {};
            const std::size_t hi = Bound(lo, n, [&](std::size_t row) { return begins(at(row)); });
            const std::size_t from = std::size_t(start.row());
            return {index(int(from >= lo && from < hi ? from : lo), start.column())};
        }
        if (Filtered()) {
            const std::size_t from = std::size_t(start.row());
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t row = (from + k) % n;
                if (begins(at(row)))
                    return {index(int(row), start.column())};
            }
            return {};
        }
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
        const int at = RowFrom(row);
        beginInsertRows(QModelIndex(), at, at);
        lines.Add(line);
        Count(line.size(), +1);
        ShownInserted({row});
        endInsertRows();
    }

    void InsertAt(int row, std::string_view line) {
        const int at = RowFrom(row);
        beginInsertRows(QModelIndex(), at, at);
        lines.InsertRows({row}, [line](std::size_t) { return line; });
        Count(line.size(), +1);
        ShownInserted({row});
        endInsertRows();
    }

    void Remove(int row) {
        ++generation_;
        const int at = RowOf(row);
        if (at >= 0)
            beginRemoveRows(QModelIndex(), at, at);
        Count(lines[row].size(), -1);
        lines.Delete(row);
        ShownDeleted({row});
        if (at >= 0)
            endRemoveRows();
    }

    // linesChange false: the lines stay as they are (only the rows shown change).
    template <class F> void Reset(F change, bool linesChange = true) {
        ++generation_;
        beginResetModel();
        changing_ = true;
        try {
            change();
        } catch (...) {
            changing_ = false;
            ++generation_;
            if (linesChange)
                Recount();
            endResetModel();
            throw;
        }
        changing_ = false;
        ++generation_;
        if (linesChange)
            Recount();
        endResetModel();
    }

    // The length of the longest line, kept as lines come and go, so that the rows' width
    // never needs a pass over the lines.
    std::size_t Longest() const { return longest_; }
    // Changes with every change of the lines.
    std::uint64_t Generation() const { return generation_; }

private:
    // The first row of [lo, hi) that fails holds, which holds for the rows before it only.
    template <class Holds> static std::size_t Bound(std::size_t lo, std::size_t hi, Holds holds) {
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (holds(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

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
    // On the cores and from the references alone: the lines' bytes lie scattered over
    // memory, and at ten million lines one pass over them held the window for 50 ms and more.
    void Recount() {
        const std::size_t count = std::size_t(lines.Count());
        const std::size_t chunks =
            std::max<std::size_t>(1, std::min<std::size_t>(count / 65536, WorkerCount() * 2));
        std::vector<std::vector<int>> parts(chunks);
        ParallelFor(chunks, [&](std::size_t c) {
            std::vector<int>& part = parts[c];
            for (std::size_t i = c * count / chunks, end = (c + 1) * count / chunks; i < end; ++i) {
                const std::size_t length = lines.StoredAt(i).Length;
                if (length >= part.size())
                    part.resize(length + 1, 0);
                ++part[length];
            }
        });
        lengths_.assign(lengths_.size(), 0);
        longest_ = 0;
        for (const std::vector<int>& part : parts) {
            if (part.size() > lengths_.size())
                lengths_.resize(part.size(), 0);
            for (std::size_t length = 0; length < part.size(); ++length)
                lengths_[length] += part[length];
        }
        for (std::size_t length = lengths_.size(); length > 0; --length)
            if (lengths_[length - 1] != 0) {
                longest_ = length - 1;
                break;
            }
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
