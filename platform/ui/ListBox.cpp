// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include "platform/ui/LineModel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Rows of one height, laid out by arithmetic: where a row stands, which row is at a point
// and how far the list scrolls follow from its number, so ten million rows are as quick to
// show, scroll and change as ten. Qt's own list view would lay every row out again, in
// batches between events, after each row added or taken away. It stays a list view to all
// that looks at it (a screen reader, a test); only its layout is its own.
class LineView : public QListView {
public:
    // With ScrollPerItem the vertical scroll bar counts rows, not pixels: its value is the number
    // of the top row, which TopRow reads back. All the arithmetic in this class rests on that.
    explicit LineView(QWidget* parent) : QListView(parent) { setVerticalScrollMode(ScrollPerItem); }

    // After rows went: the scroll range follows at once.
    void RowsRemoved() {
        updateGeometries();
        viewport()->update();
    }

    // A view that has no size yet, or no room, scrolls there once it has.
    void ScrollToWhenLaidOut(const QModelIndex& index) {
        pending_ = index;
        ScrollToPending();
    }

    // The row's place in the viewport, scroll position taken off: with row 7 at the top and rows
    // 13 high, row 10 stands at y = (10 - 7) * 13 = 39. Rows above the top get a negative y.
    QRect visualRect(const QModelIndex& index) const override {
        if (!Ours(index))
            return {};
        const QSize row = RowSize();
        const qint64 y = qint64(index.row() - TopRow()) * row.height();
        // The product is made in 64 bits and held within 2^30 either way, so it fits an int and
        // adding a row's height to it cannot overflow. A row that far off is out of sight in
        // either case.
        constexpr qint64 Far = qint64(1) << 30;
        return QRect(-horizontalOffset(), int(std::clamp(y, -Far, Far)), RowWidth(row),
                     row.height());
    }

    // The reverse of visualRect: at y = 40 with rows 13 high and row 7 at the top, 40 / 13 = 3
    // gives row 10. Below the last row, or beside the rows, there is no index.
    QModelIndex indexAt(const QPoint& point) const override {
        if (!model() || point.y() < 0)
            return {};
        const QSize row = RowSize();
        const qint64 at = TopRow() + qint64(point.y() / row.height());
        const int x = point.x() + horizontalOffset();
        if (at >= Rows() || x < 0 || x >= RowWidth(row))
            return {};
        return model()->index(int(at), modelColumn(), rootIndex());
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        if (!Ours(index))
            return;
        // The scroll bar holds any value within its range, so the range must match the present
        // number of rows before the value is set; with an old, shorter range a newly added last
        // row would stay out of reach.
        UpdateScrollRanges();
        const int row = index.row();
        const int top = TopRow();
        const int full = FullRows();
        int want = top;
        // The least move that shows the row whole: with top 10 and 5 whole rows, row 15 gives 15 -
        // 5 + 1 = 11, so that 11 to 15 show, and row 12 moves nothing. A result below 0 or past
        // the end needs no check here, as setValue clamps it.
        switch (hint) {
        case EnsureVisible:
            if (row < top)
                want = row;
            else if (row >= top + full)
                want = row - full + 1;
            break;
        case PositionAtTop:
            want = row;
            break;
        case PositionAtBottom:
            want = row - full + 1;
            break;
        case PositionAtCenter:
            want = row - full / 2;
            break;
        }
        verticalScrollBar()->setValue(want);
        viewport()->update();
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
        const int rows = Rows();
        if (rows == 0)
            return {};
        const QModelIndex current = currentIndex();
        if (!current.isValid())
            return model()->index(0, modelColumn(), rootIndex());
        const int row = current.row();
        // One pixel is taken off so that a view of exactly ten rows pages by nine and keeps one
        // row in sight: (130 - 1) / 13 = 9. With part of an eleventh row showing, (135 - 1) / 13 =
        // 10.
        const int page = std::max(1, (viewport()->height() - 1) / RowSize().height());
        int to = row;
        switch (action) {
        case MoveUp:
        case MovePrevious:
            to = row - 1;
            break;
        case MoveDown:
        case MoveNext:
            to = row + 1;
            break;
        case MovePageUp:
            to = row - page;
            break;
        case MovePageDown:
            to = row + page;
            break;
        case MoveHome:
            to = 0;
            break;
        case MoveEnd:
            to = rows - 1;
            break;
        case MoveLeft:
        case MoveRight:
            break;
        }
        // The ends hold: moving up from row 0 or down from the last row gives the same row again,
        // without wrapping round. Left and right leave the row as it is.
        return model()->index(std::clamp(to, 0, rows - 1), modelColumn(), rootIndex());
    }

    int horizontalOffset() const override { return horizontalScrollBar()->value(); }
    // In pixels, unlike the scroll bar's value, and capped because the top row's number times the
    // height can pass the range of an int. The methods here that place rows start from TopRow
    // instead.
    int verticalOffset() const override {
        return int(std::min<qint64>(qint64(TopRow()) * RowSize().height(), INT_MAX));
    }
    bool isIndexHidden(const QModelIndex&) const override { return false; }

    // Takes a rectangle in viewport coordinates and selects every row it touches from top to
    // bottom; its left and right sides do not matter, since a row reaches across the view.
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override {
        if (!model() || Rows() == 0)
            return;
        const QRect r = rect.normalized();
        const int h = RowSize().height();
        // A Shift selection reaches from its first row, which may lie out of sight above.
        const auto rowAt = [&](int y) {
            // Above the viewport the division must round away from zero: with h = 13, y = -1 and y
            // = -13 both give one row above the top, and y = -14 gives two. Plain division would
            // turn -1 into 0 and so miss the row above.
            const qint64 row = TopRow() + (y >= 0 ? y / h : -((-qint64(y) + h - 1) / h));
            return int(std::clamp<qint64>(row, 0, Rows() - 1));
        };
        const int first = rowAt(r.top());
        const int last = rowAt(r.bottom());
        const QItemSelection selection(model()->index(first, modelColumn(), rootIndex()),
                                       model()->index(last, modelColumn(), rootIndex()));
        selectionModel()->select(selection, flags);
    }

    QRegion visualRegionForSelection(const QItemSelection& selection) const override {
        // Only rows in sight can need painting.
        const int top = TopRow();
        // One row past the whole ones takes in the row cut off at the lower edge, and one more
        // does no harm. Without this limit, selecting all of a long list would give a region
        // reaching far outside the view.
        const int bottom = top + FullRows() + 1;
        QRegion region;
        for (const QItemSelectionRange& range : selection) {
            if (range.parent() != rootIndex() || range.left() > modelColumn() ||
                range.right() < modelColumn())
                continue;
            const int first = std::max(range.top(), top);
            const int last = std::min(range.bottom(), bottom);
            if (first > last)
                continue;
            const QRect a = visualRect(model()->index(first, modelColumn(), rootIndex()));
            const QRect b = visualRect(model()->index(last, modelColumn(), rootIndex()));
            region += a.united(b);
        }
        return region;
    }

    // As Qt's list view paints its rows, for the rows in the area only.
    void paintEvent(QPaintEvent* event) override {
        if (!model())
            return;
        QPainter painter(viewport());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QStyle::State state = option.state;
        const bool enabled = state & QStyle::State_Enabled;
        const QSize row = RowSize();
        const int top = TopRow();
        const QRect area = event->rect();
        const int first = top + std::max(0, area.top()) / row.height();
        // An empty list gives last = -1, so the loop below does not run. Otherwise only rows
        // touched by the area are asked for: with rows 13 high, an area from y = 26 to 51 paints
        // the third and fourth rows in sight.
        const int last =
            int(std::min<qint64>(Rows() - 1, top + qint64(area.bottom()) / row.height()));
        const QModelIndex current = currentIndex();
        const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
        QItemSelectionModel* selection = selectionModel();
        for (int r = first; r <= last; ++r) {
            const QModelIndex index = model()->index(r, modelColumn(), rootIndex());
            option.rect = visualRect(index);
            // One option serves all rows, so its state starts afresh for each; otherwise the
            // selected or focus flag of one row would stay on for those below it.
            option.state = state;
            if (selection && selection->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (enabled)
                option.palette.setCurrentColorGroup(QPalette::Normal);
            if (focus && index == current)
                option.state |= QStyle::State_HasFocus;
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }

    // Calls the item view's version and passes over the list view's, which would set the scroll
    // ranges from its own layout. The pending scroll comes last, as it needs the new ranges.
    void updateGeometries() override {
        UpdateScrollRanges();
        QAbstractItemView::updateGeometries();
        ScrollToPending();
    }

    // Nothing to lay out: the geometry follows from the number of rows.
    void doItemsLayout() override { QAbstractItemView::doItemsLayout(); }

    // The two distances have different units: dx is in pixels, dy in rows, so a dy of -3 with rows
    // 13 high moves the picture by -39 pixels. A jump of a whole view or more is cut to the
    // viewport's height, where nothing of the old picture is left to reuse and the product can no
    // longer overflow.
    void scrollContentsBy(int dx, int dy) override {
        viewport()->scroll(dx,
                           int(std::clamp<qint64>(qint64(dy) * RowSize().height(),
                                                  -viewport()->height(), viewport()->height())));
    }

    QSize viewportSizeHint() const override { return QAbstractItemView::viewportSizeHint(); }

    // The range grows before this returns, without waiting for the layout that Qt puts off until
    // later, and a pending scroll gets another try.
    void rowsInserted(const QModelIndex& parent, int start, int end) override {
        QListView::rowsInserted(parent, start, end);
        updateGeometries();
        viewport()->update();
    }

    // A model reset makes persistent indexes invalid, so a scroll still pending is dropped here.
    // Whoever wants a row shown after a reset must ask again, as SetRowFilter does through
    // SetItemIndex.
    void reset() override {
        QListView::reset();
        updateGeometries();
    }

    // Qt's list view tells a screen reader which row it means by the row's place in its own
    // layout, which this view does not make, and so names the list instead: Orca then says
    // nothing. Here a row's place is its number.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        TellCurrent(current);
        QAbstractItemView::currentChanged(current, previous);
    }
    // Says nothing unless assistive technology is listening and the list has the focus, so that a
    // selection set by the program in a list without the focus does not interrupt the person.
    void TellCurrent(const QModelIndex& current) {
        if (QAccessible::isActive() && Ours(current) && hasFocus()) {
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(current.row());
            QAccessible::updateAccessibility(&event);
        }
    }
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override {
        if (QAccessible::isActive()) {
            // The first row of each is enough, and never a list of every index selected.
            const auto tell = [this](const QItemSelection& rows, QAccessible::Event kind) {
                if (rows.isEmpty() || !Ours(rows.first().topLeft()))
                    return;
                QAccessibleEvent event(this, kind);
                event.setChild(rows.first().top());
                QAccessible::updateAccessibility(&event);
            };
            tell(selected, QAccessible::SelectionAdd);
            tell(deselected, QAccessible::SelectionRemove);
        }
        QAbstractItemView::selectionChanged(selected, deselected);
    }

    // With no row selected, the first key that moves selects a row: End the last, the others
    // the first. Qt would move on from the row under its focus frame, which is not selected.
    void keyPressEvent(QKeyEvent* event) override {
        pending_ = QPersistentModelIndex();
        // Ctrl+A is Find again, even while that is disabled.
        if (event->matches(QKeySequence::SelectAll)) {
            // Qt's view never gets the key, as it would select every row of a multiple selection
            // list; ignored, the event goes on to the parent widget.
            event->ignore();
            return;
        }
        const int rows = model() ? model()->rowCount(rootIndex()) : 0;
        if (rows > 0 && !selectionModel()->hasSelection()) {
            int row = -1;
            switch (event->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up:
            case Qt::Key_PageDown:
            case Qt::Key_PageUp:
            case Qt::Key_Home:
                row = 0;
                break;
            case Qt::Key_End:
                row = rows - 1;
                break;
            default:
                break;
            }
            if (row >= 0) {
                const QModelIndex at = model()->index(row, 0, rootIndex());
                // Qt made the first row current when the list took the focus, unselected:
                // selecting it is then no move, but the person still hears where they are.
                const bool moves = at != currentIndex();
                selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
                if (!moves)
                    TellCurrent(at);
                scrollTo(at);
                event->accept();
                return;
            }
        }
        QListView::keyPressEvent(event);
    }

    // Where the person moves on, the view follows them rather than a pending row.
    void mousePressEvent(QMouseEvent* event) override {
        pending_ = QPersistentModelIndex();
        QListView::mousePressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        pending_ = QPersistentModelIndex();
        QListView::wheelEvent(event);
    }

private:
    // The gate for indexes coming from outside. While the model changes in one go it reports no
    // rows, so every index fails the last test and visualRect and scrollTo do nothing with it.
    bool Ours(const QModelIndex& index) const {
        return index.isValid() && index.model() == model() && index.parent() == rootIndex() &&
               index.row() < Rows();
    }
    int Rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }
    int TopRow() const { return verticalScrollBar()->value(); }

    // Every row has the size of the first, which the delegate gives all of them.
    QSize RowSize() const {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex first =
            model() ? model()->index(0, modelColumn(), rootIndex()) : QModelIndex();
        QSize size = itemDelegate() ? itemDelegate()->sizeHint(option, first) : QSize();
        // The height is at least 1 whatever the delegate answers, because callers divide by it. In
        // an empty list the index passed is invalid; RowDelegate does not look at it.
        if (size.height() < 1)
            size.setHeight(std::max(1, fontMetrics().height()));
        return size;
    }
    // A row reaches across the view at least, as Qt's list view draws it.
    int RowWidth(const QSize& row) const { return std::max(row.width(), viewport()->width()); }
    // The rows the view shows whole, at least one.
    int FullRows() const { return std::max(1, viewport()->height() / RowSize().height()); }

    void UpdateScrollRanges() {
        const QSize row = RowSize();
        const int full = FullRows();
        QScrollBar* v = verticalScrollBar();
        v->setSingleStep(1);
        v->setPageStep(full);
        // The greatest value is the top row at which the last row just shows whole: 100 rows with
        // 10 in view give 0 to 90. When rows go and the value lies past the new end, setRange
        // pulls it back and the view scrolls with it.
        v->setRange(0, std::max(0, Rows() - full));
        QScrollBar* h = horizontalScrollBar();
        const int width = viewport()->width();
        h->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
        h->setPageStep(std::max(1, width));
        // Sideways the range is in pixels, the part of a row that does not fit. An empty list has
        // nothing to scroll to, whatever width the delegate gives.
        h->setRange(0, Rows() > 0 ? std::max(0, row.width() - width) : 0);
    }

    void ScrollToPending() {
        // A view lower than one row cannot show the target, so the row goes on waiting and
        // updateGeometries tries again. It is forgotten only once it really stands in the
        // viewport, or when the person moves on.
        if (!pending_.isValid() || viewport()->height() < RowSize().height())
            return;
        const QModelIndex at = pending_;
        scrollTo(at);
        if (visualRect(at).intersects(viewport()->rect()))
            pending_ = QPersistentModelIndex();
    }

    // Persistent, so it keeps to its row when others are added or removed above it, and turns
    // invalid by itself when that row goes.
    QPersistentModelIndex pending_;
};

} // namespace

// Plain pointers, since Qt's parents own these objects: the model and the delegate are children of
// the view. The flag programmatic is true while the program itself changes the list, and keeps
// OnClick from firing then.
struct TListBox::Impl {
    LineView* view;
    LineModel* model;
    RowDelegate* delegate;
    bool programmatic = false;
};

TListBox::TListBox(TWinParent* parent)
    : TControl(parent, new LineView(ClientOf(parent))), impl_(std::make_unique<Impl>()) {
    // The cast relies on the widget handed to TControl above being a LineView.
    auto* view = static_cast<LineView*>(widget_);
    impl_->view = view;
    impl_->model = new LineModel(view);
    impl_->delegate = new RowDelegate(view, impl_->model);
    view->setModel(impl_->model);
    view->setItemDelegate(impl_->delegate);
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTextElideMode(Qt::ElideNone);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The signal comes after the rows are gone, when Rows() gives the new count. The view's own
    // hook, rowsAboutToBeRemoved, runs while they are still counted and would leave the range too
    // long.
    QObject::connect(impl_->model, &QAbstractItemModel::rowsRemoved, view,
                     [view] { view->RowsRemoved(); });
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would hang on to the old one.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, Context(),
                     [this] {
                         if (!impl_->programmatic)
                             Fire(OnClick);
                     });
}

TListBox::~TListBox() = default;

namespace {

// Raises the flag for a scope and puts back its former value, also when an exception leaves the
// scope. As calls nest, with DeleteRows calling Delete and SetRowFilter calling SetItemIndex, the
// inner one must not end the silence of the outer.
struct Quiet {
    explicit Quiet(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Quiet() { flag_ = old_; }
    bool& flag_;
    bool old_;
};

} // namespace

// Counts all entries, also those a filter hides; ShownCount gives the rows on view. Indices passed
// in and out of the list box are entries too, except where a name says rows shown.
int TListBox::Count() const {
    return impl_->model->lines.Count();
}

std::string TListBox::Items(int index) const {
    return impl_->model->lines.Get(index);
}

int TListBox::Add(const std::string& line) {
    Quiet quiet(impl_->programmatic);
    // The place is looked up before the line goes in, because the model must announce the row to
    // its views first. The result is the entry's index in all the lines, not its row under a
    // filter.
    const int row = impl_->model->lines.PlaceFor(line);
    impl_->model->Insert(row, line);
    return row;
}

void TListBox::Delete(int index) {
    Quiet quiet(impl_->programmatic);
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    impl_->model->Remove(index);
}

void TListBox::Clear() {
    Quiet quiet(impl_->programmatic);
    // Lines and filtered indices change within one reset, so no view ever sees indices of lines
    // that are gone. The reset also drops the selection.
    impl_->model->Reset([&] {
        impl_->model->lines.Clear();
        impl_->model->Refilter();
    });
}

void TListBox::AddBulk(
    const std::function<void(const std::function<void(std::string_view)>&)>& source) {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] {
        impl_->model->lines.AddBulk(source);
        impl_->model->Refilter();
    });
}

int TListBox::IndexOf(const std::string& line) const {
    return impl_->model->lines.IndexOf(line);
}

const TSortedLines& TListBox::Lines() const {
    return impl_->model->lines;
}

// The old lines are cleared before the swap, so the caller's list does not come back filled with
// them.
void TListBox::TakeLines(TSortedLines& from) {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] {
        impl_->model->lines.Clear();
        impl_->model->lines.Swap(from);
        impl_->model->Refilter();
    });
}

void TListBox::EditLines(const std::function<void(TSortedLines&)>& change) {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] {
        change(impl_->model->lines);
        impl_->model->Refilter();
    });
}

int TListBox::ItemIndex() const {
    // Read from the ranges: a list of every selected row would be millions long.
    QItemSelectionModel* selection = impl_->view->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current row can be unselected, for example after Ctrl and a click took it out of a
    // multiple selection. Then the first selected entry answers, and -1 when there is none.
    if (current.isValid() && selection->isSelected(current))
        return impl_->model->Entry(current.row());
    const std::vector<std::pair<int, int>> runs = SelectedRuns();
    return runs.empty() ? -1 : runs.front().first;
}

void TListBox::SetItemIndex(int index) {
    Quiet quiet(impl_->programmatic);
    QItemSelectionModel* selection = impl_->view->selectionModel();
    // An index out of range and an entry the filter hides end the same way: nothing is selected
    // and there is no current row.
    const int row = index < 0 || index >= Count() ? -1 : impl_->model->RowOf(index);
    if (row < 0) {
        selection->clear();
        return;
    }
    const QModelIndex at = impl_->model->index(row);
    selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    impl_->view->ScrollToWhenLaidOut(at);
}

void TListBox::SetMultiSelect(bool multi) {
    impl_->view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
}

std::vector<std::pair<int, int>> TListBox::SelectedRuns() const {
    const std::vector<std::pair<int, int>> rows = SelectedRowRuns();
    if (!impl_->model->Filtered())
        return rows;
    // Rows next to each other may show entries far apart.
    std::vector<std::pair<int, int>> runs;
    for (const auto& [first, last] : rows)
        for (int row = first; row <= last; ++row) {
            // Entries shown as 2, 3 and 7 stand in rows 0 to 2; with all three selected the row
            // run (0, 2) becomes the entry runs (2, 3) and (7, 7).
            const int entry = impl_->model->Entry(row);
            if (!runs.empty() && runs.back().second + 1 == entry)
                runs.back().second = entry;
            else
                runs.emplace_back(entry, entry);
        }
    return runs;
}

std::vector<std::pair<int, int>> TListBox::SelectedRowRuns() const {
    std::vector<std::pair<int, int>> runs;
    for (const QItemSelectionRange& range : impl_->view->selectionModel()->selection())
        if (range.isValid())
            runs.emplace_back(range.top(), range.bottom());
    // The selection keeps its ranges in the order they were made. Sorted, ranges that touch or
    // overlap are joined: (5, 7), (0, 2) and (3, 3) become (0, 3) and (5, 7), so SelCount counts
    // no row twice.
    std::sort(runs.begin(), runs.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& run : runs)
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    return merged;
}

int TListBox::SelCount() const {
    int count = 0;
    for (const auto& [first, last] : SelectedRowRuns())
        count += last - first + 1;
    return count;
}

// Unlike the other methods that select, this one does not raise the quiet flag, so a changed
// selection fires OnClick.
void TListBox::SelectAll() {
    const int rows = ShownCount();
    if (rows == 0)
        return;
    QItemSelectionModel* selection = impl_->view->selectionModel();
    const QModelIndex current = selection->currentIndex();
    selection->select(QItemSelection(impl_->model->index(0), impl_->model->index(rows - 1)),
                      QItemSelectionModel::ClearAndSelect);
    // The list gets a current row if it had none, so the keys have somewhere to start from;
    // NoUpdate leaves the selection just made alone.
    if (!current.isValid())
        selection->setCurrentIndex(impl_->model->index(0), QItemSelectionModel::NoUpdate);
}

void TListBox::SelectRows(const std::vector<int>& entries) {
    Quiet quiet(impl_->programmatic);
    QItemSelectionModel* selection = impl_->view->selectionModel();
    std::vector<int> rows;
    if (!impl_->model->Filtered())
        rows = entries;
    else
        for (const int entry : entries)
            if (const int row = impl_->model->RowOf(entry); row >= 0)
                rows.push_back(row);
    if (rows.empty()) {
        selection->clear();
        return;
    }
    // Runs of rows, a few thousand at most: each one is looked through at every paint.
    constexpr std::size_t MostRuns = 4096;
    QItemSelection wanted;
    std::size_t runs = 0;
    // Neighbouring rows join into one range: 3, 4, 5, 9 give 3 to 5 and 9 to 9. This needs
    // ascending rows to find the runs. Rows after the last run allowed stay unselected.
    for (std::size_t i = 0; i < rows.size() && runs < MostRuns; ++runs) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        wanted.append(
            QItemSelectionRange(impl_->model->index(rows[i]), impl_->model->index(rows[j])));
        i = j + 1;
    }
    const QModelIndex first = impl_->model->index(rows.front());
    // The current row moves without touching the selection, then one ClearAndSelect replaces it
    // whole. ItemIndex afterwards gives the entry of the first row.
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    impl_->view->ScrollToWhenLaidOut(first);
}

void TListBox::InsertRows(const std::vector<int>& rows,
                          const std::function<std::string_view(std::size_t)>& line) {
    Quiet quiet(impl_->programmatic);
    // A few rows go in as rows do, keeping the view where it is; many in one go.
    constexpr std::size_t OneByOne = 32;
    if (rows.size() <= OneByOne) {
        // Front to back, because each number is a place in the finished list: for 2 and 5, the
        // line for 2 must be in before 5 is the right place for the next.
        for (std::size_t k = 0; k < rows.size(); ++k)
            impl_->model->InsertAt(rows[k], line(k));
        return;
    }
    impl_->model->Reset([&] {
        impl_->model->lines.InsertRows(rows, line);
        // The filter is not run again: the new entries join those shown, and the indices behind
        // them move up.
        impl_->model->ShownInserted(rows);
    });
}

void TListBox::DeleteRows(const std::vector<int>& rows) {
    Quiet quiet(impl_->programmatic);
    constexpr std::size_t OneByOne = 32;
    if (rows.size() <= OneByOne) {
        // Back to front, because the numbers are places in the list as it was: taking 5 before 2
        // leaves 2 where it stood, while the other order would shift 5.
        for (std::size_t k = rows.size(); k > 0; --k)
            Delete(rows[k - 1]);
        return;
    }
    impl_->model->Reset([&] {
        impl_->model->lines.DeleteRows(rows);
        impl_->model->ShownDeleted(rows);
    });
}

int TListBox::ItemHeight() const {
    // The height in use, which can be more than the one set: 13 asked with a font 16 high gives
    // 16.
    return RowDelegate::RowHeight(impl_->delegate->height, impl_->view->fontMetrics());
}

void TListBox::SetItemHeight(int height) {
    if (height <= 0 || height == impl_->delegate->height)
        return;
    impl_->delegate->height = height;
    // The view lays its rows out again with the new height, content unchanged.
    emit impl_->delegate->sizeHintChanged(QModelIndex());
}

void TListBox::SetRowFilter(TRowFilter filter, const TRowFilter& narrow) {
    Quiet quiet(impl_->programmatic);
    // Taken before the reset, which clears the selection. It is an entry, not a row, and the lines
    // stay as they are, so it still means the same line under the new filter.
    const int selected = ItemIndex();
    impl_->model->Reset(
        [&] {
            // Worked out before the filter is moved from, and while the model still holds the old
            // one: narrowing works on the entries now shown, so it needs a filter already on and a
            // new one to follow it.
            const bool within = narrow && impl_->model->Filtered() && filter;
            impl_->model->filter = std::move(filter);
            if (within)
                narrow(impl_->model->lines, impl_->model->shown);
            else
                impl_->model->Refilter();
        },
        false);
    // If the new filter hides the entry, this clears the selection. Of a multiple selection only
    // this one entry returns.
    SetItemIndex(selected);
}

bool TListBox::Filtered() const {
    return impl_->model->Filtered();
}

int TListBox::ShownCount() const {
    return Filtered() ? int(impl_->model->shown.size()) : Count();
}

// Empty whenever no filter is on, although every line shows then; ask Filtered before reading it
// as a list of rows.
const std::vector<std::uint32_t>& TListBox::ShownRows() const {
    return impl_->model->shown;
}

// Changes only the accessible text the model gives for a row; the text painted stays the line
// itself.
void TListBox::SetRowText(std::function<std::string(const std::string& line)> text) {
    impl_->model->rowText = std::move(text);
}

// The delegate keeps its measured width under the font's key, so the next size hint with another
// font measures anew.
void TListBox::FontChanged() {
    // Another face or size: other row heights and widths.
    emit impl_->delegate->sizeHintChanged(QModelIndex());
    impl_->view->viewport()->update();
}

} // namespace platform
