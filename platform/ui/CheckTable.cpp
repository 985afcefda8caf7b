// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/CheckTable.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/QtBridge.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

namespace platform {

namespace {

// Shows a table whose texts and row colours are asked from the owner's callbacks on every request,
// while the model stores just the columns and a check per row. A click, the Space key or a
// finished cell edit reaches the model's setData, which records the check or converts the text and
// then tells the owner through Application.Dispatch. The delegate reads the same column list to
// restrict the editor before such an edit gets there. Changes made by the program go past setData,
// so they run neither OnCheck nor OnEdited. Columns need to be set before the row count for the
// first row to become current.
class CheckModel : public QAbstractTableModel {
public:
    CheckModel(QObject* parent, TCheckTable& table) : QAbstractTableModel(parent), table_(table) {}

    std::vector<TCheckColumn> columns;
    // One byte per row, 0 or 1; the vector's size doubles as the row count, so it is filled even
    // when no boxes show.
    std::vector<char> checks;
    bool checkable = true;

    // A valid parent is a cell, and cells in a flat table have no children, hence 0.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(checks.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(columns.size());
    }

    // Nothing is cached: each call asks OnCell again, and without that callback the cell is empty.
    // The caller must pass a valid column.
    QString Text(int row, int column) const {
        const std::string text = table_.OnCell ? table_.OnCell(row, column) : std::string();
        return columns[std::size_t(column)].Path ? FromPath(text) : FromAnsi(text);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(checks.size()))
            return {};
        const int row = index.row();
        const TCheckColumn& column = columns[std::size_t(index.column())];
        switch (role) {
        // The tooltip repeats the cell's text, which helps where a narrow column cuts it; the
        // editor starts from the same text.
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            return Text(row, index.column());
        case Qt::CheckStateRole:
            // An empty variant, unlike Qt::Unchecked, makes the view draw no box at all.
            if (index.column() == 0 && checkable)
                return checks[std::size_t(row)] ? Qt::Checked : Qt::Unchecked;
            return {};
        // Screen readers read a row's cells by their texts and pass over a cell's check
        // state: the check cell says it.
        case Qt::AccessibleDescriptionRole:
            if (index.column() == 0 && checkable)
                return checks[std::size_t(row)] ? QStringLiteral("checked")
                                                : QStringLiteral("not checked");
            return {};
        // An empty result leaves the text in the view's own colour, which is also what a row gets
        // when OnMark is not set.
        case Qt::ForegroundRole: {
            const TRowMark mark = table_.OnMark ? table_.OnMark(row) : TRowMark::rmNormal;
            if (mark == TRowMark::rmDim)
                return QBrush(Qt::darkGray);
            if (mark == TRowMark::rmWarn)
                return QBrush(Qt::darkRed);
            return {};
        }
        // Horizontal and vertical flags travel as one int: a right-justified column gives 2 | 128
        // = 130.
        case Qt::TextAlignmentRole:
            return int(column.Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                       : column.Alignment == TAlignment::taCenter     ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft) |
                   int(Qt::AlignVCenter);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0 && checkable)
            f |= Qt::ItemIsUserCheckable;
        if (columns[std::size_t(index.column())].Editable)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole &&
            section < int(columns.size()))
            return FromAnsi(columns[std::size_t(section)].Caption);
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.row() >= int(checks.size()))
            return false;
        const int row = index.row();
        if (role == Qt::CheckStateRole && index.column() == 0 && checkable) {
            // Only Qt::Checked stores 1; any other value stores 0. The check is stored before
            // OnCheck runs, so the callback already reads the new state through Checked.
            checks[std::size_t(row)] = value.toInt() == Qt::Checked;
            emit dataChanged(this->index(row, 0), this->index(row, columnCount({}) - 1));
            if (table_.OnCheck)
                Application.Dispatch([&] { table_.OnCheck(row); });
            return true;
        }
        if (role == Qt::EditRole && columns[std::size_t(index.column())].Editable) {
            const QString text = value.toString();
            // The editor refuses what the code page cannot hold; text set from elsewhere is
            // refused here whole rather than changed.
            if (!columns[std::size_t(index.column())].Path)
                for (const QChar ch : text)
                    if (UnicodeToWin1252(ch.unicode()) < 0)
                        return false;
            const std::string bytes =
                columns[std::size_t(index.column())].Path ? ToPath(text) : ToAnsiLossy(text);
            // The lambda holds row, index and bytes by reference, so it must run before this
            // method returns. The model keeps no copy of the text: the cell shows the edit only if
            // OnEdited stores it where OnCell finds it.
            if (table_.OnEdited)
                Application.Dispatch([&] { table_.OnEdited(row, index.column(), bytes); });
            // Announced after the callback, so that the view asks OnCell for the text as the owner
            // now has it.
            emit dataChanged(this->index(row, 0), this->index(row, columnCount({}) - 1));
            return true;
        }
        return false;
    }

    // A reset makes the view drop its current cell and selection, so the caller has to select a
    // row again afterwards.
    void SetColumns(const std::vector<TCheckColumn>& list) {
        beginResetModel();
        columns = list;
        endResetModel();
    }

    void SetCheckable(bool on) {
        beginResetModel();
        checkable = on;
        endResetModel();
    }

    // Checks do not carry over, even when the count stays the same.
    void Reset(int count) {
        beginResetModel();
        checks.assign(std::size_t(count), 0);
        endResetModel();
    }

    // Unlike Reset, this keeps the checks and the current row; the view merely asks again for what
    // it shows. An empty table has no last row to name, so nothing is sent.
    void AllChanged() {
        if (!checks.empty())
            emit dataChanged(index(0, 0), index(int(checks.size()) - 1, columnCount({}) - 1));
    }

private:
    // Bound while the table is still being constructed, so the model's constructor may store it
    // but not use it.
    TCheckTable& table_;
};

class EditDelegate : public QStyledItemDelegate {
public:
    EditDelegate(QObject* parent, const CheckModel& model)
        : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Editors other than a line edit get neither the validator nor the length limit.
        if (!line)
            return editor;
        const TCheckColumn& column = model_.columns[std::size_t(index.column())];
        // Path columns go without the validator, as their names may hold characters outside the
        // code page.
        if (!column.Path) {
            auto* validator = new AnsiValidator(line);
            validator->upperCase = column.UpperCase;
            line->setValidator(validator);
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The base class fills in the text first; the limit below depends on its length, and a
        // lower limit set afterwards would cut it.
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The limit holds typing only: a longer text shown for editing stays whole.
            const int limit = model_.columns[std::size_t(index.column())].MaxLength;
            // With MaxLength 8, a text of 12 characters gives a limit of 12 and one of 3 gives 8.
            // MaxLength 0 gives 32767, the line edit's usual limit.
            line->setMaxLength(
                int(std::max<qsizetype>(limit > 0 ? limit : 32767, line->text().size())));
        }
    }

private:
    const CheckModel& model_;
};

// Space checks or unchecks the current row whatever column has the focus.
class TableView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Space with a modifier, or while a cell is being edited, keeps its ordinary meaning.
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
            state() != EditingState && currentIndex().isValid()) {
            const QModelIndex check = model()->index(currentIndex().row(), 0);
            // Without check boxes the state is an empty variant, which reads as 0, and setData
            // then refuses the change: Space does nothing but is still consumed.
            const bool on = model()->data(check, Qt::CheckStateRole).toInt() == Qt::Checked;
            model()->setData(check, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

// Neither pointer is owned here; the model is a child of the view and goes with it.
struct TCheckTable::Impl {
    TableView* view;
    CheckModel* model;
};

TCheckTable::TCheckTable(TWinParent* parent)
    : TControl(parent, new TableView(ClientOf(parent))), impl_(std::make_unique<Impl>()) {
    // The cast holds because the initializer above made the widget as a TableView.
    auto* view = static_cast<TableView*>(widget_);
    impl_->view = view;
    impl_->model = new CheckModel(view, *this);
    view->setModel(impl_->model);
    // A view does not own its delegate, so the view is passed as its parent to have it deleted.
    view->setItemDelegate(new EditDelegate(view, *impl_->model));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Plain typing does not open an editor, which leaves Space free for the checks.
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    view->setWordWrap(false);
    // Tab moves on to the next control instead of the next cell.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    // Fixed rows: the view lays out a hundred thousand of them without measuring any.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSectionsClickable(false);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TCheckTable::~TCheckTable() = default;

void TCheckTable::SetColumns(const std::vector<TCheckColumn>& columns) {
    impl_->model->SetColumns(columns);
    // Widths follow the model's reset, since the header has no sections to size before it. The
    // last column stretches over the remaining space whatever its Width.
    for (std::size_t i = 0; i < columns.size(); ++i)
        impl_->view->setColumnWidth(int(i), columns[i].Width);
}

void TCheckTable::SetCheckBoxes(bool shown) {
    impl_->model->SetCheckable(shown);
}

void TCheckTable::SetRowCount(int count) {
    impl_->model->Reset(count);
    // The reset left no current row. With no columns yet, index(0, 0) is invalid and none becomes
    // current.
    if (count > 0)
        impl_->view->setCurrentIndex(impl_->model->index(0, 0));
}

int TCheckTable::RowCount() const {
    return int(impl_->model->checks.size());
}

void TCheckTable::RowsChanged() {
    impl_->model->AllChanged();
}

bool TCheckTable::Checked(int row) const {
    return row >= 0 && row < RowCount() && impl_->model->checks[std::size_t(row)];
}

// Writes the check directly, so OnCheck does not run for a change made by the program.
void TCheckTable::SetChecked(int row, bool checked) {
    if (row < 0 || row >= RowCount() || !impl_->model->checkable)
        return;
    impl_->model->checks[std::size_t(row)] = checked;
    emit impl_->model->dataChanged(impl_->model->index(row, 0), impl_->model->index(row, 0));
}

int TCheckTable::ItemIndex() const {
    const QModelIndex current = impl_->view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TCheckTable::SetItemIndex(int row) {
    if (row < 0 || row >= RowCount()) {
        impl_->view->clearSelection();
        return;
    }
    const QModelIndex at = impl_->model->index(row, 0);
    impl_->view->setCurrentIndex(at);
    impl_->view->scrollTo(at);
}

} // namespace platform
