/*
 * Paints list entries onto a recording canvas and compares the recorded fills, icons and texts
 * with what each setting should give. Most tests go through the fixture's draw(), which puts one
 * entry in the list and paints it as item 0. The list box lives as long as its test, so a setting
 * written for one draw still holds for the next. The redraw test shows the real widget and counts
 * its paint events instead, and the last test looks at selection alone.
 */
#include "components/FIListBox.h"
#include "support/QtPrinters.h"
#include "support/RecordingCanvas.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CustomShellListBoxTest : public testing::Test {
protected:
    // Draws item 0 holding `entry` and gives what was drawn.
    RecordingCanvas draw(const std::string& entry, OwnerDrawState state = {}) {
        // Clearing first keeps the entry at index 0 however many draws came before.
        listBox.items().clear();
        listBox.items().append(entry);
        RecordingCanvas canvas;
        listBox.paintItem(canvas, 0, itemRect, state);
        return canvas;
    }
    // at(0) throws when no text was recorded, so a case that expects "" still requires a text to
    // be drawn, only an empty one.
    std::string textOf(const std::string& entry) {
        const RecordingCanvas canvas = draw(entry);
        return canvas.texts.at(0).text;
    }

    const QRect itemRect{10, 34, 200, 17};
    TFIListBox listBox;
};

TEST_F(CustomShellListBoxTest, TheTextDrawnForEachKindOfEntry) {
    struct Case {
        bool fullPath, extension;
        std::string entry, text;
    };
    // Only the last extension goes: "Song.Title.mp3" becomes "Song.Title". A name that starts with
    // its only dot is all extension, so ".profile" leaves nothing. The drive text takes at most
    // two characters of the entry and appears only while extensions are hidden, as the two
    // "/media/usb/" cases show.
    const Case cases[] = {
        {false, true, "/music/Song.Title.mp3", "Song.Title.mp3"},
        {false, false, "/music/Song.Title.mp3", "Song.Title"},
        {true, false, "/music/Song.Title.mp3", "/music/Song.Title.mp3"},
        {true, true, "/music/a.mp3", "/music/a.mp3"},
        {false, false, "/home/u/.profile", ""},
        {false, true, "bare name.wav", "bare name.wav"},
        {false, false, "#EXTM3U", "#EXTM3U"},
        {false, false, "", "() ﾄﾞﾗｲﾌﾞ"},
        // A path that ends in "/" has no name: the text of a drive root stands in for it.
        {false, false, "/", "(/) ﾄﾞﾗｲﾌﾞ"},
        {false, false, "/media/usb/", "(/m) ﾄﾞﾗｲﾌﾞ"},
        {false, true, "/media/usb/", ""},
    };
    for (const Case& c : cases) {
        listBox.SetShowFullPath(c.fullPath);
        listBox.SetShowExtention(c.extension);
        EXPECT_EQ(textOf(c.entry), c.text) << c.entry;
    }
}

TEST_F(CustomShellListBoxTest, TextAndIconPositions) {
    const RecordingCanvas withIcon = draw("/music/a.mp3");
    EXPECT_EQ(withIcon.fills.at(0).first, itemRect);
    ASSERT_EQ(withIcon.icons.size(), 1u);
    // The icon sits one pixel in from the left edge, 10 + 1, and level with the top, 34.
    EXPECT_EQ(withIcon.icons[0].at, QPoint(11, 34));
    EXPECT_EQ(withIcon.iconSize, QSize(16, 16));
    EXPECT_EQ(withIcon.texts.at(0).at, QPoint(10 + 17 + 4, 36));

    // The rectangle passed to paintItem stays 17 high, so the move from 31 to 34 can come only
    // from the item height.
    listBox.setItemHeight(20); // the text follows the item height, not the icon
    EXPECT_EQ(draw("/music/a.mp3").texts.at(0).at, QPoint(10 + 20 + 4, 36));

    listBox.SetShowIcon(false);
    const RecordingCanvas noIcon = draw("/music/a.mp3");
    EXPECT_TRUE(noIcon.icons.empty());
    // Without an icon only the margin of 4 remains: 10 + 4.
    EXPECT_EQ(noIcon.texts.at(0).at, QPoint(14, 36));
}

TEST_F(CustomShellListBoxTest, IconsFromTheDiskOrFromTheNameAlone) {
    TempFolder temp;
    const std::string song = temp.write("song.mp3");
    // On disk: what names nothing gets no icon.
    EXPECT_FALSE(draw(song).icons.at(0).null);
    EXPECT_FALSE(draw(temp.path()).icons.at(0).null);
    EXPECT_TRUE(draw(temp / "gone.mp3").icons.at(0).null);
    // By name: a file that has gone still shows the icon of its type.
    listBox.SetShowUnexistFileIcon(true);
    EXPECT_FALSE(draw(temp / "gone.mp3").icons.at(0).null);
    EXPECT_FALSE(draw("no extension at all").icons.at(0).null);
}

TEST_F(CustomShellListBoxTest, ADisabledListDrawsEveryTextInTheInactiveCaptionColour) {
    listBox.setEnabled(false);
    const QColor inactiveCaption(191, 205, 219);
    EXPECT_EQ(draw("/a.mp3").texts.at(0).color, inactiveCaption);
    EXPECT_EQ(draw("/a.mp3", {.selected = true}).texts.at(0).color, inactiveCaption);
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

TEST_F(CustomShellListBoxTest, WritersRedrawOnlyWhenTheValueChanges) {
    listBox.items().append("/a.mp3");
    listBox.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&listBox));
    // The first paints after showing must be over before counting starts.
    QApplication::processEvents();
    PaintCounter counter;
    listBox.viewport()->installEventFilter(&counter);

    const std::vector<std::function<void(bool)>> writers = {
        [&](bool v) { listBox.SetShowExtention(v); },
        [&](bool v) { listBox.SetShowFullPath(v); },
        [&](bool v) { listBox.SetShowIcon(v); },
        [&](bool v) { listBox.SetShowUnexistFileIcon(v); },
    };
    // These are the values the list box starts with, in the order of the writers: the same value
    // must cause no paint, the opposite one at least one.
    const bool starts[] = {true, false, true, false};
    for (std::size_t i = 0; i < writers.size(); ++i) {
        counter.paints = 0;
        writers[i](starts[i]);
        QApplication::processEvents();
        EXPECT_EQ(counter.paints, 0) << "writer " << i;
        writers[i](!starts[i]);
        QApplication::processEvents();
        EXPECT_GT(counter.paints, 0) << "writer " << i;
    }
}

TEST_F(CustomShellListBoxTest, SelectAllSelectsOnlyInMultipleSelection) {
    for (const char* entry : {"/a", "/b", "/c"})
        listBox.items().append(entry);
    listBox.SelectAll();
    EXPECT_FALSE(listBox.isItemSelected(0));
    listBox.setMultiSelect(true);
    listBox.SelectAll();
    EXPECT_TRUE(listBox.isItemSelected(0) && listBox.isItemSelected(2));
    // An empty list has nothing to check afterwards; the call only has to return.
    TFIListBox empty;
    empty.setMultiSelect(true);
    empty.SelectAll();
}

} // namespace
