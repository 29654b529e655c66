/*
 * Drives a Qt list widget the way a form and a user would, and reads the outcome back through its
 * Qt model, its scroll bars or a canvas that records drawing. The widget is shown at a fixed size
 * before each test, so clicks and scroll ranges rest on a real layout. Tests change the list
 * through items() and select by code, mouse or keyboard. Those that read positions or scroll
 * ranges first let Qt's pending events run.
 */
#include "gui/ListBox.h"

#include "support/QtPrinters.h"
#include "support/RecordingCanvas.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ListBoxTest : public testing::Test {
protected:
    void SetUp() override {
        listBox.resize(200, 170);
        listBox.show();
    }
    // The update object lives until the function returns, so the appends all fall within its
    // lifetime and callers look at the model only after it has ended.
    void fill(int count) {
        StringListUpdate update(listBox.items());
        for (int i = 0; i < count; ++i)
            listBox.items().append("item " + std::to_string(i));
    }
    // Qt's item views put off part of their layout work to the event loop; without this,
    // visualRect() and the scroll maximum could still be those of the empty list.
    void settle() { QApplication::processEvents(); }

    ListBox listBox;
};

TEST_F(ListBoxTest, TheViewShowsTheItemListItself) {
    fill(3);
    EXPECT_EQ(listBox.model()->rowCount(), 3);
    listBox.items().append("last");
    listBox.items().remove(0);
    listBox.items().replace(0, "first");
    // Three items and "last" make four, the removal leaves "item 1", "item 2", "last", and the
    // replacement turns row 0 into "first".
    EXPECT_EQ(listBox.model()->rowCount(), 3);
    EXPECT_EQ(listBox.model()->index(0, 0).data().toString(), "first");
    EXPECT_EQ(listBox.model()->index(2, 0).data().toString(), "last");
}

TEST_F(ListBoxTest, SelectionByIndexAndByClick) {
    fill(5);
    EXPECT_EQ(listBox.itemIndex(), -1);
    listBox.setItemIndex(3);
    EXPECT_EQ(listBox.itemIndex(), 3);
    listBox.setItemIndex(-1);
    EXPECT_EQ(listBox.itemIndex(), -1);

    settle();
    const QRect second = listBox.visualRect(listBox.model()->index(1, 0));
    // Item views take mouse events on the viewport, whose coordinates visualRect() uses; keys go
    // to the widget itself.
    QTest::mouseClick(listBox.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(listBox.itemIndex(), 1);
    QTest::keyClick(&listBox, Qt::Key_Down);
    EXPECT_EQ(listBox.itemIndex(), 2);
}

TEST_F(ListBoxTest, OnClickHearsTheUsersSelectionsOnly) {
    fill(5);
    settle();
    std::vector<int> seen; // the selected index as each click sees it
    // Reading itemIndex() inside the handler proves that the selection has already moved when the
    // click is told.
    listBox.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &listBox);
        seen.push_back(listBox.itemIndex());
    };
    listBox.setItemIndex(3);
    const QRect second = listBox.visualRect(listBox.model()->index(1, 0));
    QTest::mouseClick(listBox.viewport(), Qt::LeftButton, {}, second.center());
    QTest::keyClick(&listBox, Qt::Key_Down);
    listBox.setItemIndex(0);
    // The calls to setItemIndex(3) and setItemIndex(0) leave no trace; the click gives 1 and the
    // Down key 2.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(ListBoxTest, SortedModeKeepsTheSelectedIndexAndDropsTheExtent) {
    listBox.items().append("c");
    listBox.items().append("a");
    listBox.items().append("b");
    listBox.setItemIndex(2);
    listBox.setHorizontalExtent(500);
    listBox.setSorted(true);
    EXPECT_EQ(listBox.items().lines(), (std::vector<std::string>{"a", "b", "c"}));
    // Index 2 was "b" and is "c" after sorting: the position is kept, not the item.
    EXPECT_EQ(listBox.itemIndex(), 2);
    EXPECT_EQ(listBox.horizontalExtent(), 0);

    // The extent is set again, so that leaving sorted mode is seen to drop it too.
    listBox.setHorizontalExtent(500);
    listBox.setSorted(false);
    EXPECT_EQ(listBox.itemIndex(), 2);
    EXPECT_EQ(listBox.horizontalExtent(), 0);
}

TEST_F(ListBoxTest, TheHorizontalExtentSetsTheSidewaysScrollRange) {
    fill(3);
    settle();
    EXPECT_EQ(listBox.horizontalScrollBar()->maximum(), 0);
    listBox.setHorizontalExtent(1000);
    settle();
    // The range is what does not fit: a viewport 198 wide, for instance, would leave 802.
    EXPECT_EQ(listBox.horizontalScrollBar()->maximum(), 1000 - listBox.viewport()->width());
    // Items span the view however narrow the extent, so a selection fills the row.
    listBox.setHorizontalExtent(0);
    settle();
    EXPECT_EQ(listBox.horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(listBox.visualRect(listBox.model()->index(0, 0)).width(),
              listBox.viewport()->width());
}

TEST_F(ListBoxTest, SelectItemRangeIsHeardOnlyInMultipleSelection) {
    fill(4);
    listBox.selectItemRange(0, 3);
    EXPECT_FALSE(listBox.isItemSelected(1));
    listBox.setMultiSelect(true);
    // Both ends belong to the range: item 3 is selected too.
    listBox.selectItemRange(0, 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(listBox.isItemSelected(i));
}

TEST_F(ListBoxTest, EachItemIsDrawnOnAPreparedCanvas) {
    listBox.items().append("text");
    const QPalette& colors = listBox.palette();
    const QRect rect(0, 0, 200, 16);

    RecordingCanvas plain;
    listBox.paintItem(plain, 0, rect, {});
    // Stops the test here if nothing was drawn, as texts[0] would then not exist.
    ASSERT_EQ(plain.texts.size(), 1u);
    EXPECT_EQ(plain.texts[0].text, "text");
    EXPECT_EQ(plain.texts[0].color, colors.color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(plain.fills.at(0).second, colors.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(plain.font, listBox.font());
    EXPECT_TRUE(plain.focusRects.empty());

    RecordingCanvas selected;
    listBox.paintItem(selected, 0, rect, {.selected = true, .focused = true});
    EXPECT_EQ(selected.texts[0].color, colors.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(selected.texts[0].background, colors.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(selected.focusRects, std::vector<QRect>{rect});
}

TEST_F(ListBoxTest, AMillionEntriesStayUsable) {
    fill(1'000'000);
    settle();
    EXPECT_EQ(listBox.model()->rowCount(), 1'000'000);
    listBox.setTopIndex(999'990);
    listBox.setItemIndex(999'999);
    listBox.viewport()->repaint();
    // Row 999,990 may lie too far down to be the top one, so the end of the scroll range is
    // expected, not that number.
    EXPECT_EQ(listBox.topIndex(), listBox.verticalScrollBar()->maximum());
    EXPECT_EQ(listBox.itemIndex(), 999'999);
}

} // namespace
