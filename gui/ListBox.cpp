/*
 * Shows a string list in a Qt list view whose items are drawn by the list box itself. The list
 * tells the nested model before and after each change, and the model turns that into the begin and
 * end calls the view needs. Painting runs from the view through the delegate to paintItem, which
 * prepares the canvas and calls DrawItem. Mouse and keyboard events go to the base class first,
 * and Click follows if they moved the current item or the selection.
 */
#include "gui/ListBox.h"

#include "gui/TextConversion.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QScrollBar>

// Shows the string list to the view and passes each of its changes on as the view
// expects them. A batch of changes arrives as one reset, after which the selected index
// and the top row are put back.
class ListBox::Model : public QAbstractListModel, public StringList::Observer {
public:
    explicit Model(ListBox& listBox)
        : listBox_(listBox) {
        listBox.items_.setObserver(this);
    }
    // Reaches into the list box's items_, so the list must still exist when the model is
    // destroyed.
    ~Model() override { listBox_.items_.setObserver(nullptr); }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : listBox_.items_.count();
    }

    // The view asks for every row's index at each layout: without the checks through
    // rowCount and columnCount that the base class makes, a million rows cost it less.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override {
        if (row < 0 || column != 0 || parent.isValid() || row >= listBox_.items_.count())
            return {};
        return createIndex(row, 0);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return displayText(listBox_.items_[index.row()]);
    }

    void aboutToChange(const StringList::Change& change) override {
        using Kind = StringList::Change::Kind;
        switch (change.kind) {
        case Kind::Insert:
            beginInsertRows({}, change.index, change.index + change.count - 1);
            break;
        case Kind::Remove:
            beginRemoveRows({}, change.index, change.index);
            break;
        case Kind::Move:
            // Qt wants the row before which the item lands, counted while the item is still in its
            // old place. Moving 2 to 5 therefore passes 6, while moving 5 to 2 passes 2.
            beginMoveRows({}, change.index, change.index, {},
                          change.to > change.index ? change.to + 1 : change.to);
            break;
        // Nothing to announce beforehand: the row count stays, and changed reports the new text.
        case Kind::Replace:
            break;
        case Kind::Reset:
            // Read before the reset begins, because the reset makes the view forget its selection.
            keptItemIndex_ = listBox_.itemIndex();
            keptTopIndex_ = listBox_.topIndex();
            beginResetModel();
            break;
        }
    }

    void changed(const StringList::Change& change) override {
        using Kind = StringList::Change::Kind;
        switch (change.kind) {
        case Kind::Insert:
            endInsertRows();
            break;
        case Kind::Remove:
            endRemoveRows();
            break;
        case Kind::Move:
            endMoveRows();
            break;
        case Kind::Replace:
            emit dataChanged(index(change.index), index(change.index));
            break;
        case Kind::Reset:
            endResetModel();
            // If the list became too short for the old index, nothing is selected again. A kept
            // index of -1 passes the test and clears the selection through setItemIndex.
            if (keptItemIndex_ < rowCount({}))
                listBox_.setItemIndex(keptItemIndex_);
            listBox_.setTopIndex(keptTopIndex_);
            break;
        }
    }

private:
    ListBox& listBox_;
    int keptItemIndex_ = -1;
    int keptTopIndex_ = 0;
};

// Hands every item that the view paints to the list box's own drawing.
class ListBox::Delegate : public QAbstractItemDelegate {
public:
    explicit Delegate(ListBox& listBox)
        : QAbstractItemDelegate(&listBox)
        , listBox_(listBox) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Wraps the view's painter for this one item; the style's state bits are translated into
        // the flags that paintItem understands.
        PainterCanvas canvas(*painter);
        OwnerDrawState state;
        state.selected = option.state & QStyle::State_Selected;
        state.focused = option.state & QStyle::State_HasFocus;
        state.disabled = !(option.state & QStyle::State_Enabled);
        listBox_.paintItem(canvas, index.row(), option.rect, state);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The same for all rows, as the uniform item sizes set in the constructor require.
        return {listBox_.horizontalExtent(), listBox_.itemHeight()};
    }

private:
    ListBox& listBox_;
};

ListBox::ListBox(QWidget* parent)
    : QListView(parent)
    , model_(std::make_unique<Model>(*this))
    , delegate_(new Delegate(*this)) {
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    // Makes the vertical scroll bar count rows instead of pixels; topIndex and setTopIndex depend
    // on it.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not take ownership of a delegate; this one is deleted as a child of the list
    // box.
    setItemDelegate(delegate_);
    setModel(model_.get());
}

ListBox::~ListBox() {
    // The view lets go of the model before the model goes.
    setModel(nullptr);
}

int ListBox::itemIndex() const {
    // With multiple selection the answer is the current item, whether or not it is selected; with
    // single selection it is the selected one, since an item can be current without being
    // selected.
    if (multiSelect())
        return currentIndex().isValid() ? currentIndex().row() : -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::setItemIndex(int index) {
    if (index < 0 || index >= items_.count()) {
        // An index outside the list, such as -1, removes the current item along with the
        // selection.
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
}

void ListBox::setSorted(bool sorted) {
    if (sorted == isSorted())
        return;
    items_.setSorted(sorted);
    // A change of sorting drops the horizontal extent, so a caller that needs one has to set it
    // again afterwards.
    setHorizontalExtent(0);
}

int ListBox::topIndex() const {
    return verticalScrollBar()->value();
}

void ListBox::setTopIndex(int index) {
    verticalScrollBar()->setValue(index);
}

void ListBox::setItemHeight(int height) {
    if (height == itemHeight_ || height <= 0)
        return;
    itemHeight_ = height;
    // The new height takes effect through the delegate's sizeHint when the view lays out its items
    // again; the delay lets several changes share one layout.
    scheduleDelayedItemsLayout();
}

bool ListBox::multiSelect() const {
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void ListBox::setMultiSelect(bool multiSelect) {
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
}

bool ListBox::isItemSelected(int index) const {
    return selectionModel()->isSelected(model_->index(index));
}

// Adds to what is already selected. The range is cut to the list: with 5 items, -2 to 9 selects 0
// to 4, while 3 to 1 or 7 to 9 selects nothing.
void ListBox::selectItemRange(int first, int last) {
    if (!multiSelect() || items_.isEmpty())
        return;
    first = std::max(first, 0);
    last = std::min(last, items_.count() - 1);
    if (first > last)
        return;
    selectionModel()->select(QItemSelection(model_->index(first), model_->index(last)),
                             QItemSelectionModel::Select);
}

void ListBox::setHorizontalExtent(int pixels) {
    pixels = std::max(pixels, 0);
    if (pixels == horizontalExtent_)
        return;
    horizontalExtent_ = pixels;
    scheduleDelayedItemsLayout();
}

void ListBox::paintItem(Canvas& canvas, int index, const QRect& rect, OwnerDrawState state) {
    // Colours come from the active group whatever the state of the window, so the list looks the
    // same without focus.
    const QPalette& colors = palette();
    canvas.font = font();
    canvas.brushColor = colors.color(QPalette::Active, QPalette::Base);
    canvas.textColor = colors.color(QPalette::Active, QPalette::Text);
    if (state.selected) {
        canvas.brushColor = colors.color(QPalette::Active, QPalette::Highlight);
        canvas.textColor = colors.color(QPalette::Active, QPalette::HighlightedText);
    }
    // Set only for the length of the DrawItem call, so drawing through the list box's canvas is
    // limited to that time.
    canvas_ = &canvas;
    DrawItem(index, rect, state);
    canvas_ = nullptr;
    // Drawn last, since DrawItem fills the whole rectangle and would cover it.
    if (state.focused)
        canvas.drawFocusRect(rect);
}

void ListBox::DrawItem(int Index, const QRect& Rect, OwnerDrawState) {
    canvas().fillRect(Rect);
    canvas().textOut(Rect.left() + 2, Rect.top(), items_[Index]);
}

void ListBox::Click() {
    if (OnClick)
        OnClick(this);
}

// Clicks after the view has handled the event: it makes an item current before it selects
// it, and Click must see the new selection. Focus alone can make the first item current
// without selecting it, so the selection is compared as well.
template <typename Handle> void ListBox::clickWhenMoved(Handle handle) {
    // Persistent, so that it still stands for the same item if rows shift while the event is
    // handled.
    const QPersistentModelIndex current = currentIndex();
    const QItemSelection selection = selectionModel()->selection();
    handle();
    // Pressing on the sole selected item again changes neither value and gives no Click. An arrow
    // key that moves both from row 3 to row 4 gives one.
    if (currentIndex().isValid() &&
        (current != currentIndex() || selection != selectionModel()->selection()))
        Click();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    clickWhenMoved([&] { QListView::mousePressEvent(event); });
}

// Dragging across items can move the selection without a new press, so moves are compared too.
void ListBox::mouseMoveEvent(QMouseEvent* event) {
    clickWhenMoved([&] { QListView::mouseMoveEvent(event); });
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    clickWhenMoved([&] { QListView::keyPressEvent(event); });
}
