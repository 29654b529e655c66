/*
 * Runs the folder dialog and its browser window against real folders, mounts and faults, and
 * compares the selection, the directory and the events reported. Most tests call the fixture's
 * execute(), which installs an open hook, lets a function act as the user inside the open browser
 * and returns what Execute() gave. The browser fills its tree from a file model that lists folders
 * asynchronously, so the tests wait for rows, names and editors instead of expecting them at once.
 * Other tests skip the window and check the callback, the flags, the folder writers and the form
 * properties directly.
 */
#include "components/FolderDialog.h"

#include "gui/MessageBox.h"
#include "gui/Volumes.h"
#include "platform/FailureText.h"
#include "platform/FileSystem.h"
#include "support/FileSystemFaults.h"
#include "support/FolderWatch.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include <QApplication>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

class FolderDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // A test that assigns its own handler replaces the one here, and must call record() itself
        // if it still wants the event in the list.
        dialog->OnShow = [this](QObject* sender) { record("show", sender); };
        dialog->OnSelectionChange = [this](QObject* sender) { record("change", sender); };
        dialog->OnClose = [this](QObject* sender) { record("close", sender); };
    }
    // The hook belongs to the class, not to one browser, and refers to locals of execute(); left
    // in place it would outlive them and be called by the next test's browser.
    void TearDown() override { FolderBrowser::setOpenHook(nullptr); }

    // Executes the dialog with `user` acting in the open browser; a browser the user
    // leaves open (a failed assertion included) is cancelled.
    bool execute(const std::function<void(FolderBrowser&)>& user) {
        // A failed ASSERT inside `user` returns from that function only, so control still comes
        // back here and the browser is rejected; otherwise Execute() would keep waiting for it.
        // When `user` has already closed the browser, it is no longer visible and its own result
        // stands.
        FolderBrowser::setOpenHook([&](FolderBrowser& browser) {
            user(browser);
            if (browser.isVisible())
                browser.reject();
        });
        return dialog->Execute();
    }

    // Has the browser's file model list `folder` and waits until it holds `count` folders.
    static bool listed(FolderBrowser& b, const std::string& folder, int count) {
        // The model reads a folder only when asked, and on another thread. fetchMore() starts that
        // reading, and qWaitFor() runs the event loop so that the rows can arrive. A count that is
        // never reached gives false after the wait's time limit.
        QFileSystemModel& files = *b.fileModel();
        const QModelIndex index = files.index(QString::fromStdString(folder));
        if (files.canFetchMore(index))
            files.fetchMore(index);
        return QTest::qWaitFor([&] { return files.rowCount(index) == count; });
    }

    // Checks the sender too, so every recorded event also proves that the handler was given the
    // dialog itself.
    void record(const std::string& event, QObject* sender) {
        EXPECT_EQ(sender, dialog);
        events.push_back(event);
    }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    TempFolder temp;
    QWidget owner;
    TFolderDialog* dialog = new TFolderDialog(&owner);
    std::vector<std::string> events;
};

TEST_F(FolderDialogTest, TheResultAndDirectoryForEachWayOut) {
    const std::string chosen = temp.makeFolder("chosen");
    const std::string gone = temp.makeFolder("gone");
    struct Case {
        const char* way;
        std::function<void(FolderBrowser&)> user;
        bool result;
        std::string directory;
    };
    // Each case selects a folder before it leaves, so the directory has already changed from
    // "/before" by then. The failing ways out must therefore clear it, not merely leave it alone.
    const Case cases[] = {
        {"OK",
         [&](FolderBrowser& b) {
             b.selectFolder(chosen);
             b.okButton()->click();
         },
         true, chosen},
        {"cancel",
         [&](FolderBrowser& b) {
             b.selectFolder(chosen);
             b.reject();
         },
         false, ""},
        {"close",
         [&](FolderBrowser& b) {
             b.selectFolder(chosen);
             b.close();
         },
         false, ""},
        // Only file-system folders come back: one removed while selected does not.
        {"OK on a removed folder",
         [&](FolderBrowser& b) {
             b.selectFolder(gone);
             // The folder goes after it was selected and before the browser is accepted, so a
             // valid selection at the time of the click is not enough.
             std::filesystem::remove(gone);
             b.accept();
         },
         false, ""},
    };
    for (const Case& c : cases) {
        events.clear();
        // No case expects this value, so finding it afterwards would show that the run had not
        // written the directory.
        dialog->SetDirectory("/before");
        EXPECT_EQ(execute(c.user), c.result) << c.way;
        EXPECT_EQ(dialog->Directory(), c.directory) << c.way;
        // Each run starts unshown: the browser's first selection is not reported.
        EXPECT_EQ(events, (std::vector<std::string>{"show", "change", "close"})) << c.way;
    }
}

TEST_F(FolderDialogTest, SelectionChangesCountOnlyOnceTheBrowserIsShown) {
    const std::string root = temp.makeFolder("root");
    const std::string start = temp.makeFolder("root/a/start");
    const std::string other = temp.makeFolder("root/other");
    dialog->SetRootDir(root);
    // The final "/" is dropped by the writer, which is why the selection below is compared with
    // `start` without it.
    dialog->SetStartDir(start + "/");
    dialog->SetDirectory("/before");
    std::optional<std::string> selectedInOnShow;
    dialog->OnShow = [&](QObject* sender) {
        record("show", sender);
        // The handler receives only the dialog, so the browser is found as the active modal
        // widget. With none open the value stays empty and the comparison with `start` fails.
        const auto* open = qobject_cast<FolderBrowser*>(QApplication::activeModalWidget());
        selectedInOnShow = open ? open->selection() : std::nullopt;
    };
    execute([&](FolderBrowser& b) {
        // The start folder is already selected when OnShow runs, yet that selection has neither
        // reached the directory nor raised a change event.
        EXPECT_EQ(selectedInOnShow, start);
        // Neither the first selection nor the start folder's was reported.
        EXPECT_EQ(dialog->Directory(), "/before");
        EXPECT_EQ(events, std::vector<std::string>{"show"});
        b.selectFolder(other);
        EXPECT_EQ(dialog->Directory(), other);
        EXPECT_EQ(count("change"), 1);
    });
}

TEST_F(FolderDialogTest, AStartFolderOutsideTheTreeSelectsNothingNew) {
    const std::string root = temp.makeFolder("root");
    temp.makeFolder("outside");
    dialog->SetRootDir(root);
    // Three ways to be outside: a folder that does not exist, a sibling of the root, and the
    // root's own parent. In each the root stays selected.
    for (const std::string& start : {temp / "root/missing", temp / "outside", temp.path()}) {
        dialog->SetStartDir(start);
        execute([&](FolderBrowser& b) { EXPECT_EQ(b.selection(), root) << start; });
    }
}

TEST_F(FolderDialogTest, HiddenFoldersAreListedOnlyWhenAskedForByPath) {
    const std::string root = temp.makeFolder("root");
    temp.makeFolder("root/music");
    const std::string hidden = temp.makeFolder("root/.cache");
    dialog->SetRootDir(root);
    execute([&](FolderBrowser& b) {
        // The file model holds both folders, the hidden one included; waiting for two makes sure
        // that the single row seen below comes from filtering and not from an unfinished listing.
        ASSERT_TRUE(listed(b, root, 2));
        // This is the model the tree shows, a different one from the file model waited for above.
        const QAbstractItemModel& view = *b.tree()->model();
        const QModelIndex top = view.index(0, 0, b.tree()->rootIndex());
        EXPECT_EQ(view.rowCount(top), 1);
        EXPECT_EQ(view.index(0, 0, top).data().toString(), "music");
        // Asking for the path selects the hidden folder although the listing left it out.
        b.selectFolder(hidden);
        EXPECT_EQ(b.selection(), hidden);
    });
}

TEST_F(FolderDialogTest, RootDirIsTheTopOfTheTree) {
    const std::string root = temp.makeFolder("root");
    temp.makeFolder("root/sub");
    temp.makeFolder("sibling");
    const std::string link = temp.makeLink("link", root);
    struct Case {
        std::string rootDir, top;
    };
    // A final "/" makes no difference, and a link stays the path it was given as instead of
    // turning into the folder it points to.
    const Case cases[] = {
        {root, root},
        {root + "/", root},
        {link, link},
    };
    for (const Case& c : cases) {
        dialog->SetRootDir(c.rootDir);
        execute([&](FolderBrowser& b) {
            EXPECT_EQ(b.topFolders(), std::vector<std::string>{c.top}) << c.rootDir;
            EXPECT_EQ(b.selection(), c.top);
            // Once the root's own folder is listed, its siblings still stay out.
            ASSERT_TRUE(listed(b, temp.path(), 3));
            // The file model now knows root, sibling and link, three folders in all, while the
            // tree still has one top row.
            EXPECT_EQ(b.tree()->model()->rowCount(b.tree()->rootIndex()), 1);
            // A folder outside the root cannot be selected by path either; the selection stays
            // where it was.
            b.selectFolder(temp / "sibling");
            EXPECT_EQ(b.selection(), c.top);
        });
    }
}

// Sets the home folder for a scope.
class ScopedHome {
public:
    // The old value is read in the initializer list, before the body overwrites it. The destructor
    // puts it back even when a failed assertion leaves the test early.
    explicit ScopedHome(const std::string& home)
        : old_(qgetenv("HOME")) {
        qputenv("HOME", QByteArray::fromStdString(home));
    }
    ~ScopedHome() { qputenv("HOME", old_); }

private:
    QByteArray old_;
};

// Gives the number of folders when `folder` is not among them, so a caller must compare the result
// with the size before using it as a row.
std::vector<std::string>::difference_type positionOf(const std::vector<std::string>& folders,
                                                     const std::string& folder) {
    return std::find(folders.begin(), folders.end(), folder) - folders.begin();
}

TEST_F(FolderDialogTest, WithoutARootTheTopHoldsHomeTheVolumesAndTheFileSystem) {
    // Has to be in place before the browser opens, since the home folder at the top is expected to
    // be this one.
    const ScopedHome home(temp.makeFolder("home"));
    const std::string music = temp.makeFolder("home/music");
    execute([&](FolderBrowser& b) {
        const std::vector<std::string> tops = b.topFolders();
        // With at least two entries, home and "/" are separate ones, and the range between them in
        // the loop below is valid, if perhaps empty.
        ASSERT_GE(tops.size(), 2u);
        EXPECT_EQ(tops.front(), temp / "home");
        EXPECT_EQ(tops.back(), "/");
        for (auto volume = tops.begin() + 1; volume != tops.end() - 1; ++volume)
            EXPECT_TRUE(isUserVolumeFolder(*volume)) << *volume;
        EXPECT_EQ(b.selection(), temp / "home");
        // Below the top folder nearest above it.
        b.selectFolder(music);
        EXPECT_EQ(b.selection(), music);
        // Both home and "/" lie above the music folder; it must appear under row 0, the nearer
        // one. The folder selected next lies above home, so only a top folder further up can lead
        // to it.
        EXPECT_EQ(b.tree()->currentIndex().parent(), b.tree()->model()->index(0, 0));
        b.selectFolder(temp.path());
        EXPECT_EQ(b.selection(), temp.path());
    });
}

TEST_F(FolderDialogTest, AVolumeMountedWhileTheBrowserIsOpenComesAndGoes) {
    TestMount volume;
    // This first mount only finds out whether the system allows one; the volume is pulled out
    // again so that the browser opens without it.
    if (!volume.mountTmpfs("size=64k"))
        GTEST_SKIP() << volume.whyNot();
    volume.pullOut();
    const std::string name = volume.folder().substr(volume.folder().rfind('/') + 1);
    execute([&](FolderBrowser& b) {
        const auto shown = [&] {
            const std::vector<std::string> tops = b.topFolders();
            return std::find(tops.begin(), tops.end(), volume.folder()) != tops.end();
        };
        EXPECT_FALSE(shown());
        ASSERT_TRUE(volume.mountTmpfs("size=64k")) << volume.whyNot();
        // The browser has to notice the mount by itself, so the event loop runs until the row
        // appears.
        ASSERT_TRUE(QTest::qWaitFor(shown));
        const std::vector<std::string> tops = b.topFolders();
        const int row = static_cast<int>(positionOf(tops, volume.folder()));
        EXPECT_LT(row, static_cast<int>(tops.size()) - 1); // before "/"
        EXPECT_EQ(b.tree()->model()->index(row, 0).data().toString().toStdString(),
                  name + " (" + volume.folder() + ")");

        // Browsed once it has answered.
        const std::string music = volume.folder() + "/music";
        ASSERT_EQ(::mkdir(music.c_str(), 0755), 0);
        // Selecting has no effect until the volume has answered, so the selection is tried again
        // on every turn of the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            b.selectFolder(music);
            return b.selection() == music;
        }));
        // The row must keep its name and place once it can be browsed, and the music folder must
        // hang below it rather than below "/".
        const QModelIndex top = b.tree()->model()->index(row, 0);
        EXPECT_EQ(top.data().toString().toStdString(), name + " (" + volume.folder() + ")");
        EXPECT_EQ(b.tree()->currentIndex().parent(), top);

        volume.pullOut();
        // Pulling the volume out while one of its folders is selected must still remove the row.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }));
    });
}

TEST_F(FolderDialogTest, AVolumeThatDoesNotAnswerKeepsNeitherTheBrowserNorItsWindow) {
    TestMount stick;
    if (!stick.mountFat(temp / "stick.img"))
        GTEST_SKIP() << stick.whyNot();
    StoppedServer server(temp / "stick.img");
    // Checked before the thread starts: returning from the test with a thread that has not been
    // joined would end the whole program.
    ASSERT_TRUE(server.stopped());
    // Should the window's thread be caught in the mount after all, the server goes on after
    // a while, so that the test fails rather than hangs.
    std::mutex mutex;
    std::condition_variable shown;
    bool opened = false;
    bool late = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // The predicate covers a browser that opened before the wait began, as well as spurious
        // wake-ups. `late` becomes true only when five seconds pass with `opened` still false.
        late = !shown.wait_for(lock, std::chrono::seconds(5), [&] { return opened; });
        if (late)
            server.goOn();
    });
    const std::string name = stick.folder().substr(stick.folder().rfind('/') + 1);
    execute([&](FolderBrowser& b) {
        {
            // Set under the mutex that the watchdog's wait uses, so the change cannot slip in
            // between its check and its sleep.
            const std::lock_guard lock(mutex);
            opened = true;
        }
        shown.notify_all();
        const std::vector<std::string> tops = b.topFolders();
        const auto row = static_cast<int>(positionOf(tops, stick.folder()));
        // A missing row has the position size(). Failing here leaves only this function, so the
        // join below is still reached.
        ASSERT_LT(row, static_cast<int>(tops.size())) << "its row is there";
        const QModelIndex top = b.tree()->model()->index(row, 0);
        // The row changes its text only after the answer time has run out, so the wait is that
        // time plus two seconds of slack.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return top.data().toString().toStdString() ==
                       name + " (" + stick.folder() + "): 応答がありません";
            },
            FolderBrowser::volumeAnswerTime + 2000))
            << top.data().toString().toStdString();
        // A volume that does not answer keeps its row but cannot be used, and selecting it by path
        // must not take effect.
        EXPECT_FALSE(top.flags() & Qt::ItemIsEnabled);
        b.selectFolder(stick.folder());
        EXPECT_NE(b.selection(), stick.folder());
    });
    // `late` is written by the other thread, so it is read only after the join.
    watchdog.join();
    EXPECT_FALSE(late) << "the browser did not show while the volume did not answer";
    // Lets the server answer again before the mount goes out of scope.
    server.goOn();
}

// A disk mounted by hand on a system without udev, whose device links Qt reads labels from.
TEST_F(FolderDialogTest, AVolumeIsNamedByItsLabelBeforeItsFolder) {
    TestMount disk;
    if (!disk.mountLabelledExt4(temp / "stick.img", "音楽 Stick"))
        GTEST_SKIP() << disk.whyNot();
    execute([&](FolderBrowser& b) {
        const std::vector<std::string> tops = b.topFolders();
        const auto row = positionOf(tops, disk.folder());
        ASSERT_LT(row, static_cast<std::ptrdiff_t>(tops.size()));
        const QString named = QString::fromStdString("音楽 Stick (" + disk.folder() + ")");
        // The label may arrive after the browser has opened, so the text is awaited instead of
        // being read once.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return b.tree()->model()->index(static_cast<int>(row), 0).data().toString() == named;
        })) << b.tree()->model()->index(static_cast<int>(row), 0).data().toString().toStdString();
    });
}

TEST(UserVolumeFolderTest, TheFoldersWhereVolumesAreMounted) {
    // The bare "/mnt" and "/media" count as well as what lies below them. Whole path components
    // are compared, not leading characters: "/mnt2" and "/run/mediaX/a" begin like accepted
    // folders and are refused.
    const std::pair<const char*, bool> cases[] = {
        {"/media/me/STICK", true},
        {"/run/media/me/PLAYER", true},
        {"/mnt", true},
        {"/mnt/disk", true},
        {"/media", true},
        {"/", false},
        {"/home", false},
        {"/boot/efi", false},
        {"/mnt2", false},
        {"/run/mediaX/a", false},
        {"/run", false},
    };
    for (const auto& [folder, user] : cases)
        EXPECT_EQ(isUserVolumeFolder(folder), user) << folder;
}

TEST_F(FolderDialogTest, StatusTextReachesTheStatusLineOnlyWhileShownWithLfStatusText) {
    const std::string folder = temp.makeFolder("フォルダ");
    dialog->SetRootDir(temp.path());
    // Both handlers replace the recording ones, so this test has no events to look at; it follows
    // the text alone.
    dialog->OnShow = [&](QObject*) { dialog->SetStatusText("開いています"); };
    dialog->OnSelectionChange = [&](QObject*) { dialog->SetStatusText(dialog->Directory()); };
    // The same dialog runs twice, so the second run also shows that a status line from the first
    // does not remain.
    for (const bool statusLine : {true, false}) {
        dialog->SetListedFlags(statusLine
                                   ? TFolderDialogListedFlags{lfReturnOnlyFSDirs, lfStatusText}
                                   : TFolderDialogListedFlags{lfReturnOnlyFSDirs});
        execute([&](FolderBrowser& b) {
            EXPECT_EQ(b.hasStatusLine(), statusLine);
            // Written in OnShow: the browser did not count as shown yet.
            EXPECT_EQ(dialog->StatusText(), "開いています");
            EXPECT_EQ(b.statusText(), "");
            b.selectFolder(folder);
            // The selection handler has written the folder as status text. The dialog stores it in
            // both runs, but only the run with lfStatusText passes it on to the browser.
            EXPECT_EQ(dialog->StatusText(), folder);
            EXPECT_EQ(b.statusText(), statusLine ? folder : "");
        });
        // Closed: only stored.
        dialog->SetStatusText("閉じました");
        EXPECT_EQ(dialog->StatusText(), "閉じました");
    }
}

TEST_F(FolderDialogTest, TheBrowserShowsTheCaptionAboveTheTree) {
    dialog->SetCaption("コピー先のフォルダ");
    execute([&](FolderBrowser& b) {
        // The caption goes to a label inside the window; the window title does not change with it.
        EXPECT_EQ(b.windowTitle(), "Kandrel");
        EXPECT_EQ(b.caption(), "コピー先のフォルダ");
        EXPECT_TRUE(b.captionLabel()->isVisible());
        EXPECT_LE(b.captionLabel()->geometry().bottom(), b.tree()->geometry().top());
    });
}

TEST_F(FolderDialogTest, TheNewFolderButtonMakesAFreeNameAndStartsItsEditing) {
    const std::string root = temp.makeFolder("root");
    // Takes the plain name, so the new folder has to move on to the first free one, which ends in
    // " (2)".
    temp.makeFolder("root/新しいフォルダ");
    dialog->SetRootDir(root);
    EXPECT_TRUE(execute([&](FolderBrowser& b) {
        b.newFolderButton()->click();
        const std::string made = root + "/新しいフォルダ (2)";
        EXPECT_TRUE(isFolder(made));
        // The folder is on disk at once, but it is selected only when the file model has listed
        // it, and the editor is looked for after that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Directory() == made; }))
            << dialog->Directory();
        // An item view places its editor in its viewport, which is where the typed name has to go.
        auto* editor = b.tree()->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), "新しいフォルダ (2)");
        editor->setText("ライブ");
        QTest::keyClick(editor, Qt::Key_Return);
        // Renaming must carry the selection along: the directory follows to the new name, and OK
        // then returns it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Directory() == root + "/ライブ"; }))
            << dialog->Directory();
        b.okButton()->click();
    }));
    EXPECT_EQ(dialog->Directory(), root + "/ライブ");
    EXPECT_TRUE(isFolder(root + "/ライブ"));
}

// The file model lists folders on a thread of its own and hands each listing over through
// the event queue: a folder made between the two is missing from the listing that arrives.
TEST_F(FolderDialogTest, ANewFolderKeepsTheTypedNameWhenAnOlderListingArrives) {
    const std::string root = temp.makeFolder("root");
    // The listing thread closes the folder once it has read it.
    const FolderWatch reads(root, IN_CLOSE_NOWRITE);
    // The browser is built directly here, because this test needs control over when the event
    // queue runs, which Execute() would take away.
    BrowseInfo info;
    info.root = root;
    info.newFolderButton = true;
    FolderBrowser browser(info);
    QFileSystemModel& files = *browser.fileModel();
    // How many folders the model held when the first listing of the root arrived.
    std::optional<int> heldOnArrival;
    // Keeps the count of the first root listing only; later listings do contain the new folder and
    // would hide what is being checked.
    QObject::connect(&files, &QFileSystemModel::directoryLoaded, &browser,
                     [&](const QString& path) {
                         if (!heldOnArrival && path == QString::fromStdString(root))
                             heldOnArrival = files.rowCount(files.index(path));
                     });
    browser.show();
    // The event queue stays still until the folder is made: the listing read before waits.
    ASSERT_TRUE(reads.awaitEvent());
    browser.newFolder();
    // The wait lets the queue run for the first time since the folder was made, and so delivers
    // the older listing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldOnArrival.has_value(); }));
    // Zero proves that the intended order really occurred; with any other count the rest of the
    // test would say nothing about an older listing.
    EXPECT_EQ(heldOnArrival, 0) << "the listing that arrived was read after the folder was made";
    QLineEdit* editor = nullptr;
    // The predicate stores the editor as it finds it, so the pointer is set once the wait
    // succeeds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (editor = browser.tree()->viewport()->findChild<QLineEdit*>()) != nullptr; }));
    editor->setText("ライブ");
    QTest::keyClick(editor, Qt::Key_Return);
    // The name typed must reach both the disk and the selection, in spite of the listing that did
    // not know the folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return isFolder(root + "/ライブ"); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.selection() == root + "/ライブ"; }));
}

TEST_F(FolderDialogTest, AFolderThatCannotBeMadeIsReportedAndTheBrowserStaysOpen) {
    const std::string root = temp.makeFolder("root");
    const std::string gone = temp.makeFolder("root/gone");
    dialog->SetRootDir(root);
    std::vector<MessageRequest> shown;
    // Collects the requests in place of a message box, which would otherwise wait for a user. It
    // refers to `shown`, so it is removed again before this test ends.
    MessageBoxes::setStandIn([&](const MessageRequest& request) {
        shown.push_back(request);
        return 0;
    });
    execute([&](FolderBrowser& b) {
        b.selectFolder(gone);
        // A file takes the folder's place before the browser hears of it.
        std::filesystem::remove(gone);
        // With a plain file as the parent, creating a folder below it fails with ENOTDIR, the
        // cause expected in the message.
        temp.write("root/gone");
        b.newFolderButton()->click();
        EXPECT_TRUE(b.isVisible());
    });
    MessageBoxes::setStandIn(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.toStdString(),
              "フォルダ " + gone + "/新しいフォルダ を作成できません: " + osErrorText(ENOTDIR) +
                  ".");
}

TEST_F(FolderDialogTest, WithoutABrowserExecuteThrowsBeforeAnythingElse) {
    bool opened = false;
    FolderBrowser::setOpenHook([&](FolderBrowser&) { opened = true; });
    dialog->SetDirectory("/before");
    // Widgets belong to the application's thread: another thread gets no browser.
    std::thread([&] { EXPECT_THROW(dialog->Execute(), TFolderDialogException); }).join();
    // The exception must come before the hook, the events and any change to the directory.
    EXPECT_FALSE(opened);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(dialog->Directory(), "/before");
}

TEST_F(FolderDialogTest, BrowseCallbackProcHearsOnlyItsOwnDialogAndOnlyOnceShown) {
    const std::string path = "/music";
    QObject foreign;
    // Null and an object that is not a folder dialog are both accepted as data and ignored, with 0
    // as the result.
    for (QObject* data : {static_cast<QObject*>(nullptr), &foreign}) {
        EXPECT_EQ(
            TFolderDialog::BrowseCallbackProc(nullptr, BrowseMessages::initialized, nullptr, data),
            0);
        EXPECT_EQ(TFolderDialog::BrowseCallbackProc(nullptr, BrowseMessages::selectionChanged,
                                                    &path, data),
                  0);
    }
    EXPECT_TRUE(events.empty());

    dialog->SetDirectory("/before");
    // The dialog does not count as shown yet, so this selection is dropped.
    TFolderDialog::BrowseCallbackProc(nullptr, BrowseMessages::selectionChanged, &path, dialog);
    EXPECT_EQ(dialog->Directory(), "/before");
    // Marks the dialog as shown and raises OnShow; from here on selections count. The message 3
    // that follows adds no event.
    TFolderDialog::BrowseCallbackProc(nullptr, BrowseMessages::initialized, nullptr, dialog);
    TFolderDialog::BrowseCallbackProc(nullptr, 3, &path, dialog);
    EXPECT_EQ(events, std::vector<std::string>{"show"});
    TFolderDialog::BrowseCallbackProc(nullptr, BrowseMessages::selectionChanged, &path, dialog);
    EXPECT_EQ(dialog->Directory(), path);
    // A selection without a path clears the directory and still counts as a change, which makes
    // the second of the two expected below.
    TFolderDialog::BrowseCallbackProc(nullptr, BrowseMessages::selectionChanged, nullptr, dialog);
    EXPECT_EQ(dialog->Directory(), "");
    EXPECT_EQ(count("change"), 2);
}

TEST_F(FolderDialogTest, ListedFlagsToFlags) {
    struct Case {
        TFolderDialogListedFlags set;
        unsigned flags;
    };
    // Every member alone gives one bit, and together they are combined: 0x1000 + 0x2000 + 0x0002 +
    // 0x0008 + 0x0001 + 0x0004 = 0x300F. A new dialog starts with lfReturnOnlyFSDirs only.
    const Case cases[] = {
        {{}, 0},
        {TFolderDialog(nullptr).ListedFlags(), 0x0001},
        {{lfBrowseForComputer}, 0x1000},
        {{lfBrowseForPrinter}, 0x2000},
        {{lfDontGoBelowDomain}, 0x0002},
        {{lfReturnFSAncestors}, 0x0008},
        {{lfReturnOnlyFSDirs}, 0x0001},
        {{lfStatusText}, 0x0004},
        {{lfBrowseForComputer, lfBrowseForPrinter, lfDontGoBelowDomain, lfReturnFSAncestors,
          lfReturnOnlyFSDirs, lfStatusText},
         0x300F},
    };
    for (const Case& c : cases) {
        dialog->SetListedFlags(c.set);
        EXPECT_EQ(dialog->ListedFlagsToFlags(), c.flags) << int(c.set.toByte());
    }
    // The stored byte numbers its bits differently from the flags: the same default is 16 here and
    // 0x0001 above.
    EXPECT_EQ(TFolderDialog(nullptr).ListedFlags().toByte(), 16);
}

TEST_F(FolderDialogTest, TheFolderWritersDropOneFinalDelimiterAfterThreeCharacters) {
    struct Case {
        PathSyntax syntax;
        std::string value, stored;
    };
    const PathSyntax posix = systemPathSyntax();
    const PathSyntax windows = PathSyntax::windows(CodePage::cp932());
    // Only values of more than three characters are shortened, and by one delimiter: "abc/" has
    // four and loses it, "ab/" has three and keeps it, "/a//" keeps its other one. Characters are
    // counted, not bytes. In cp932 the second byte of a character can be 0x5C, the same as a
    // backslash; it is part of the character and must not be cut off.
    const Case cases[] = {
        {posix, "/media/usb/", "/media/usb"},
        {posix, "abc/", "abc"},
        {posix, "/", "/"},
        {posix, "ab/", "ab/"},
        {posix, "/a//", "/a/"},
        {posix, "/あ/", "/あ/"}, // three characters in five bytes
        {posix, "", ""},
        {windows, "D:\\Music\\", "D:\\Music"},
        {windows, "C:\\", "C:\\"},
        {windows, "ab\\", "ab\\"},
        {windows, "D:\\a\\\\", "D:\\a\\"},
        {windows, "\x83\x5C", "\x83\x5C"},                     // ソ
        {windows, "D:\\\x83\x5C", "D:\\\x83\x5C"},             // D:\ソ
        {windows, "\x83\x41\x83\x43\\", "\x83\x41\x83\x43\\"}, // アイ\ .
    };
    for (const Case& c : cases) {
        // The path syntax is given at construction, so each case needs a dialog of its own.
        TFolderDialog folderDialog(nullptr, c.syntax);
        folderDialog.SetRootDir(c.value);
        folderDialog.SetStartDir(c.value);
        EXPECT_EQ(folderDialog.RootDir(), c.stored) << c.value;
        EXPECT_EQ(folderDialog.StartDir(), c.stored) << c.value;
    }
}

TEST_F(FolderDialogTest, FormPropertiesGoThroughTheWriters) {
    // setProperty() returns true only for a property the class declares and accepts; a misspelt
    // name would become a dynamic property and give false.
    EXPECT_TRUE(dialog->setProperty("Caption", QStringLiteral("フォルダの選択")));
    EXPECT_TRUE(dialog->setProperty("RootDir", QStringLiteral("/media/usb/")));
    EXPECT_TRUE(dialog->setProperty("StartDir", QStringLiteral("/media/usb/曲/")));
    // The set is given as its byte: 16 for lfReturnOnlyFSDirs plus 32 for lfStatusText.
    EXPECT_TRUE(dialog->setProperty("ListedFlags", 48));
    EXPECT_TRUE(dialog->setProperty("StatusText", QStringLiteral("選んでください")));
    EXPECT_EQ(dialog->Caption(), "フォルダの選択");
    EXPECT_EQ(dialog->RootDir(), "/media/usb");
    EXPECT_EQ(dialog->StartDir(), "/media/usb/曲");
    EXPECT_EQ(dialog->ListedFlags(), (TFolderDialogListedFlags{lfReturnOnlyFSDirs, lfStatusText}));
    EXPECT_EQ(dialog->StatusText(), "選んでください");
    // Reading through the property gives the shortened value, so the form sees what the writer
    // stored and not what was passed in.
    EXPECT_EQ(dialog->property("RootDir").toString(), "/media/usb");
}

} // namespace
