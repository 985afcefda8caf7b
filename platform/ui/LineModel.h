// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the list box: the model that shows its sorted lines, and the delegate that
// gives every row the same height.
#pragma once

#include "platform/base/StringList.h"
#include "platform/ui/QtBridge.h"

#include <QAbstractListModel>
#include <QModelIndex>
#include <QSize>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class LineModel : public QAbstractListModel {
public:
    explicit LineModel(QObject* parent) : QAbstractListModel(parent) {}
    TSortedLines lines{true};
    std::function<std::string(const std::string&)> rowText;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : lines.Count();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.row() >= 0 && index.row() < lines.Count())
            return FromAnsi(lines.Get(index.row()));
        if (role == Qt::AccessibleTextRole && rowText && index.row() >= 0 &&
            index.row() < lines.Count())
            return FromAnsi(rowText(lines.Get(index.row())));
        return {};
    }

    void Insert(int row, std::string_view line) {
        beginInsertRows(QModelIndex(), row, row);
        lines.Add(line);
        endInsertRows();
    }

    void Remove(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        lines.Delete(row);
        endRemoveRows();
    }

    template <class F> void Reset(F change) {
        beginResetModel();
        try {
            change();
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
    }
};

class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    int height = 13;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height);
        return size;
    }
};

} // namespace platform
