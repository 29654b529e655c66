/*
 * Tests a file list box against real files in a temporary folder. The fixture writes the files
 * anew for each test; most tests then set a directory and a mask and compare the items with paths
 * built from the same folder. They read the items straight after a setter, so they rely on the
 * setters to refresh the list. Later tests cover mouse picks, form loading and a read that throws.
 */
#include "components/ShellListBox.h"

#include "CountingShellListBox.h"
#include "gui/Loadable.h"
#include "support/CurrentFolderScope.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"
#include "ui_ShellListBoxForm.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class ShellListBoxTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b.mp3", "A.mp3", "c.MP3", ".hidden.mp3", "d.wav", " e.wav"})
            temp.write(name);
        temp.makeFolder("f.mp3");
        temp.write("sub/g.mp3");
    }

    // Keeps the order of the names, so a comparison with the result checks the order of the items
    // too.
    Lines pathsOf(const Lines& names) const {
        Lines paths;
        for (const std::string& name : names)
            paths.push_back(temp / name);
        return paths;
    }

    // Declared before the box and so destroyed after it: the folder outlives the box that lists
    // it.
    TempFolder temp;
    TShellListBox box;
};

TEST_F(ShellListBoxTest, StartsSortedAndFormsCannotSwitchThatOff) {
    EXPECT_TRUE(box.isSorted());
    const QMetaObject& meta = *box.metaObject();
    for (const char* name : {"ShowExtention", "ShowFullPath", "ShowIcon", "Directory", "Mask"}) {
        const int index = meta.indexOfProperty(name);
        EXPECT_TRUE(index >= 0 && meta.property(index).isWritable()) << name;
    }
    // setProperty also returns false for an undeclared name, which it stores as a dynamic
    // property, so the getter is asked as well.
    EXPECT_FALSE(box.setProperty("Sorted", false));
    EXPECT_TRUE(box.isSorted());
    EXPECT_FALSE(box.setProperty("ShowUnexistFileIcon", true));
    EXPECT_FALSE(box.ShowUnexistFileIcon());
}

TEST_F(ShellListBoxTest, ADirectoryEndsInTheDelimiter) {
    // A delimiter is added only where the path lacks one, so "/" does not become "//"; a relative
    // path stays relative.
    const std::pair<std::string, std::string> cases[] = {
        {temp.path(), temp.path() + "/"},
        {temp.path() + "/", temp.path() + "/"},
        {"/", "/"},
        {"music", "music/"},
        {"音楽", "音楽/"},
    };
    for (const auto& [written, read] : cases) {
        box.SetDirectory(written);
        EXPECT_EQ(box.Directory(), read);
    }
    // A form description writes through the property.
    EXPECT_TRUE(box.setProperty("Directory", QStringLiteral("/音楽")));
    EXPECT_EQ(box.Directory(), "/音楽/");
    EXPECT_EQ(box.property("Directory").toString(), QStringLiteral("/音楽/"));
}

TEST_F(ShellListBoxTest, AnEmptyDirectoryBecomesTheProgramsFolderAtTheNextUpdate) {
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    box.Update();
    EXPECT_EQ(box.Directory(), programFolder);
    // Moves away from the program's folder, so that the last check cannot pass on the value
    // Update() left.
    box.SetDirectory(temp.path());
    box.SetDirectory("");
    EXPECT_EQ(box.Directory(), programFolder);
}

TEST_F(ShellListBoxTest, ListsTheFilesTheMaskFindsAsFullPathsInNameOrder) {
    struct Case {
        std::string mask;
        Lines names;
    };
    const Lines mp3s = {".hidden.mp3", "A.mp3", "b.mp3", "c.MP3"};
    const Lines all = {" e.wav", ".hidden.mp3", "A.mp3", "b.mp3", "c.MP3", "d.wav"};
    // Spaces in a mask count: in "*.mp3; *.wav" the second pattern starts with a space, so it
    // finds " e.wav" but not "d.wav".
    const Case cases[] = {
        {"*.mp3", mp3s}, // not the folder f.mp3, nor what sub holds
        {"*.MP3", mp3s},
        {"*.mp3;*.MP3", mp3s}, // each file once
        {"*.mp3;", mp3s},
        {"*.mp3; *.wav", {" e.wav", ".hidden.mp3", "A.mp3", "b.mp3", "c.MP3"}},
        {"*.wav;*.mp3", all},
        {"*", all},
        {"*.ogg;?.wav", {"d.wav"}},
        {"", {}},
        {";", {}},
    };
    box.SetDirectory(temp.path());
    for (const Case& c : cases) {
        box.SetMask(c.mask);
        EXPECT_EQ(box.items().lines(), pathsOf(c.names)) << c.mask;
    }
}

TEST_F(ShellListBoxTest, NamesThatDifferOnlyInCaseGiveOneItem) {
    // Needs a file system that keeps apart names differing only in case. SONG.wav has another
    // extension, so three files give two items.
    TempFolder folder;
    for (const char* name : {"song.mp3", "Song.mp3", "SONG.wav"})
        folder.write(name);
    box.SetDirectory(folder.path());
    box.SetMask("*");
    // The listing's first one stays.
    EXPECT_EQ(box.items().lines(), (Lines{folder / "Song.mp3", folder / "SONG.wav"}));
}

TEST_F(ShellListBoxTest, UnsortedTheItemsComeByPatternWithDuplicates) {
    box.setSorted(false);
    box.SetDirectory(temp.path());
    // Two names from "*.wav", then the same four from each of the other patterns, since case is
    // ignored: ten items, in name order only within a pattern.
    box.SetMask("*.wav;*.MP3;*.mp3");
    EXPECT_EQ(box.items().lines(), pathsOf({" e.wav", "d.wav", ".hidden.mp3", "A.mp3", "b.mp3",
                                            "c.MP3", ".hidden.mp3", "A.mp3", "b.mp3", "c.MP3"}));
}

TEST_F(ShellListBoxTest, AFolderThatCannotBeReadEmptiesTheList) {
    box.SetDirectory(temp.path());
    box.SetMask("*.mp3");
    // With an empty list here, the checks below would pass without anything being cleared.
    ASSERT_FALSE(box.items().isEmpty());
    box.SetDirectory(temp / "missing");
    EXPECT_TRUE(box.items().isEmpty());
    box.SetDirectory(temp / "b.mp3");
    EXPECT_TRUE(box.items().isEmpty());
}

TEST_F(ShellListBoxTest, APickSetsFileNameThenRunsOnClickThenOnChange) {
    box.SetDirectory(temp.path());
    box.SetMask("*.mp3");
    box.resize(300, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const auto clickItem = [&](int index) {
        const QRect rect = box.visualRect(box.model()->index(index, 0));
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, rect.center());
    };
    clickItem(0); // no events assigned
    EXPECT_EQ(box.FileName(), temp / ".hidden.mp3");

    Lines log;
    // Both handlers log the file name as they find it, so the log proves the order of the events
    // and that the name was set before them.
    box.OnClick = [&](QObject*) { log.push_back("click " + box.FileName()); };
    box.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &box);
        log.push_back("change " + box.FileName());
    };
    // Row 2 is b.mp3, after .hidden.mp3 and A.mp3; a row other than the one clicked before makes
    // this pick a change.
    clickItem(2);
    const std::string picked = temp / "b.mp3";
    EXPECT_EQ(box.FileName(), picked);
    EXPECT_EQ(log, (Lines{"click " + picked, "change " + picked}));
}

TEST_F(ShellListBoxTest, AFormReadsOnceForEachWriterAndOnceWhenLoaded) {
    for (const char* name : {"music/y.wav", "music/x.mp3", "music/z.txt"})
        temp.write(name);
    // The form's directory is the relative "music/", which resolves against the current folder.
    CurrentFolderScope inTemp(temp.path());
    QWidget form;
    Ui::ShellListBoxForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(ui.CountingListBox->updates, 2);
    finishLoading(&form);
    EXPECT_EQ(ui.CountingListBox->updates, 3);

    const TShellListBox& placed = *ui.ShellListBox1;
    EXPECT_EQ(placed.Directory(), "music/");
    EXPECT_EQ(placed.Mask(), "*.mp3;*.wav");
    EXPECT_FALSE(placed.ShowIcon());
    EXPECT_EQ(placed.items().lines(), (Lines{"music/x.mp3", "music/y.wav"}));
}

// Fails while it reads the folder, under the wait cursor.
class FailingShellListBox : public TShellListBox {
public:
    // Starts as a shape the test does not expect, so a read without an override cursor fails the
    // comparison.
    Qt::CursorShape cursorWhileReading = Qt::BlankCursor;

protected:
    std::optional<std::vector<FolderEntry>> findMatching(const std::string&) override {
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            cursorWhileReading = cursor->shape();
        throw std::runtime_error("unreadable");
    }
};

TEST_F(ShellListBoxTest, TheCursorComesBackWhenReadingFails) {
    FailingShellListBox failing;
    failing.items().append("/old.mp3");
    // With a cursor already in force, the test can tell that the failing read removes just its
    // own: the cross must be on top again, and one restore must leave none.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    EXPECT_THROW(failing.SetDirectory(temp.path()), std::runtime_error);
    EXPECT_EQ(failing.cursorWhileReading, Qt::WaitCursor);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(failing.items().isEmpty());
}

} // namespace
