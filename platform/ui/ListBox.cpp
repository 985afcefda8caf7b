// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Forms.h"

#include "platform/ui/LineModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QWheelEvent>

#include <stdexcept>
#include <string>

namespace platform {

namespace {

class LineView : public QListView {
public:
    explicit LineView(QWidget* parent) : QListView(parent) {}

    // A large list is laid out in batches while events run, and a row beyond the batches
    // done has no place to scroll to yet: the view goes there once the layout reaches it.
    void ScrollToWhenLaidOut(const QModelIndex& index) {
        pending_ = index;
        ScrollToPending();
    }

protected:
    // With no row selected, the first key that moves selects a row: End the last, the others
    // the first. Qt would move on from the row under its focus frame, which is not selected.
    void keyPressEvent(QKeyEvent* event) override {
        pending_ = QPersistentModelIndex();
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
                selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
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

    // Runs after every batch of the layout, and when the view changes size.
    void updateGeometries() override {
        QListView::updateGeometries();
        ScrollToPending();
    }

private:
    void ScrollToPending() {
        if (!pending_.isValid())
            return;
        const QModelIndex at = pending_;
        scrollTo(at);
        if (visualRect(at).intersects(viewport()->rect()))
            pending_ = QPersistentModelIndex();
    }

    QPersistentModelIndex pending_;
};

} // namespace

struct TListBox::Impl {
    LineView* view;
    LineModel* model;
    RowDelegate* delegate;
    bool programmatic = false;
};

TListBox::TListBox(TWinParent* parent)
    : TControl(parent, new LineView(ClientOf(parent))), impl_(std::make_unique<Impl>()) {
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
    view->setLayoutMode(QListView::Batched);
    view->setBatchSize(4096);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, Context(),
                     [this] {
                         if (!impl_->programmatic)
                             Fire(OnClick);
                     });
}

TListBox::~TListBox() = default;

namespace {

struct Quiet {
    explicit Quiet(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Quiet() { flag_ = old_; }
    bool& flag_;
    bool old_;
};

} // namespace

int TListBox::Count() const {
    return impl_->model->lines.Count();
}

std::string TListBox::Items(int index) const {
    return impl_->model->lines.Get(index);
}

int TListBox::Add(const std::string& line) {
    Quiet quiet(impl_->programmatic);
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
    impl_->model->Reset([&] { impl_->model->lines.Clear(); });
}

void TListBox::AddBulk(
    const std::function<void(const std::function<void(std::string_view)>&)>& source) {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] { impl_->model->lines.AddBulk(source); });
}

int TListBox::IndexOf(const std::string& line) const {
    return impl_->model->lines.IndexOf(line);
}

const TSortedLines& TListBox::Lines() const {
    return impl_->model->lines;
}

void TListBox::TakeLines(TSortedLines& from) {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] {
        impl_->model->lines.Clear();
        impl_->model->lines.Swap(from);
    });
}

void TListBox::EditLines(const std::function<void(TSortedLines&)>& change) {
    Quiet quiet(impl_->programmatic);
    impl_->model->Reset([&] { change(impl_->model->lines); });
}

int TListBox::ItemIndex() const {
    const QModelIndexList rows = impl_->view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index) {
    Quiet quiet(impl_->programmatic);
    QItemSelectionModel* selection = impl_->view->selectionModel();
    if (index < 0 || index >= Count()) {
        selection->clear();
        return;
    }
    const QModelIndex at = impl_->model->index(index);
    selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    impl_->view->ScrollToWhenLaidOut(at);
}

int TListBox::ItemHeight() const {
    return RowDelegate::RowHeight(impl_->delegate->height, impl_->view->fontMetrics());
}

void TListBox::SetItemHeight(int height) {
    if (height <= 0 || height == impl_->delegate->height)
        return;
    impl_->delegate->height = height;
    // The view lays its rows out again with the new height, content unchanged.
    emit impl_->delegate->sizeHintChanged(QModelIndex());
}

void TListBox::SetRowText(std::function<std::string(const std::string& line)> text) {
    impl_->model->rowText = std::move(text);
}

void TListBox::FontChanged() {
    // Another face or size: other row heights and widths.
    emit impl_->delegate->sizeHintChanged(QModelIndex());
    impl_->view->viewport()->update();
}

} // namespace platform
