#pragma once

#include "gui/Canvas.h"
#include "platform/EntryList.h"

#include <functional>
#include <memory>

#include <QListView>

// What an item is, when the list box asks its owner to draw it.
struct OwnerDrawState {
    bool selected = false;
    bool focused = false;
    bool disabled = false;
};

// A list box whose items are byte strings, drawn item by item by its owner: before each
// item is drawn the canvas gets the control's font and colours (the highlight colours for
// a selected item), DrawItem draws, and the focus rectangle follows. Items are kept once,
// in the list box's own string list; the view asks only for the rows it shows, so a list
// of a million entries scrolls as lightly as a short one.
class ListBox : public QListView, public EntryList {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ itemHeight WRITE setItemHeight)
    Q_PROPERTY(bool MultiSelect READ multiSelect WRITE setMultiSelect)
    Q_PROPERTY(bool Sorted READ isSorted WRITE setSorted)

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    StringList& items() override { return items_; }
    const StringList& items() const override { return items_; }
    // The selected item (in multiple selection, the item with the caret), or -1.
    int itemIndex() const override;
    void setItemIndex(int index) override;

    bool isSorted() const { return items_.isSorted(); }
    // Keeps the selected index and the top row; like any rebuild of the control, drops
    // the horizontal extent.
    void setSorted(bool sorted) override;

    int topIndex() const;
    void setTopIndex(int index);

    int itemHeight() const { return itemHeight_; }
    void setItemHeight(int height);

    bool multiSelect() const;
    void setMultiSelect(bool multiSelect);
    bool isItemSelected(int index) const;
    // Selects items first to last; heard only in multiple selection.
    void selectItemRange(int first, int last);

    // The width in pixels over which the items scroll sideways; 0 for none.
    int horizontalExtent() const { return horizontalExtent_; }
    void setHorizontalExtent(int pixels);

    // Draws item `index` on `canvas` as the control does when it paints.
    void paintItem(Canvas& canvas, int index, const QRect& rect, OwnerDrawState state);

    // Run by Click; unassigned, nothing runs.
    TNotifyEvent OnClick;

protected:
    // The user moved the selection with the mouse or the keyboard (a program's
    // setItemIndex does not click); runs OnClick.
    virtual void Click();
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Draws one item; the default draws its text.
    virtual void DrawItem(int Index, const QRect& Rect, OwnerDrawState State);
    // The surface that DrawItem draws on.
    Canvas& canvas() { return *canvas_; }

private:
    class Model;
    class Delegate;

    // Handles an input event as the view does, then clicks if it moved the current item or
    // the selection.
    template <typename Handle> void clickWhenMoved(Handle handle);

    StringList items_;
    std::unique_ptr<Model> model_;
    Delegate* delegate_;
    Canvas* canvas_ = nullptr;
    int itemHeight_ = 16;
    int horizontalExtent_ = 0;
};
