#include "app/TForm1.h"

#include "app/PlanDialog.h"
#include "gui/Application.h"
#include "gui/FolderBrowser.h"
#include "gui/MessageBox.h"
#include "gui/OpenFolderDialog.h"
#include "gui/SaveDialog.h"
#include "gui/Translations.h"
#include "list/FileFilter.h"
#include "platform/CopyFile.h"
#include "platform/FileSystem.h"
#include "support/CurrentFolderScope.h"
#include "support/FileSystemFaults.h"
#include "support/Process.h"
#include "support/QtPrinters.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"
#include "ui_TForm1.h"

#include <condition_variable>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

std::string percentEncoded(const std::string& path) {
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_')
            uri += static_cast<char>(c);
        else
            uri += QStringLiteral("%%1").arg(c, 2, 16, QChar('0')).toStdString();
    }
    return uri;
}

// Counts the paint events of a widget while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* widget, int& paints)
        : QObject(widget)
        , paints_(paints) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    int& paints_;
};

// A point where a worker thread waits until the test lets it go.
class Hold {
public:
    // Called on the worker: waits there until released.
    void wait() {
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.wait(lock, [this] { return released_; });
    }
    bool isHeld() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    // Holds again from now on.
    void rearm() {
        std::lock_guard lock(mutex_);
        held_ = released_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// Answers the window's message boxes for the user while it lives: notes each box, runs
// `onShown` as it shows, and chooses the buttons given to answerWith in turn, then each box's
// escape button.
class MessageStandIn {
public:
    MessageStandIn() {
        MessageBoxes::setStandIn([this](const MessageRequest& request) {
            shown.push_back(request);
            if (onShown)
                onShown();
            return next_ < answers_.size() ? answers_[next_++] : request.escapeButton;
        });
    }
    ~MessageStandIn() { MessageBoxes::setStandIn(nullptr); }
    MessageStandIn(const MessageStandIn&) = delete;
    MessageStandIn& operator=(const MessageStandIn&) = delete;

    void answerWith(std::vector<int> answers) {
        answers_ = std::move(answers);
        next_ = 0;
    }

    std::vector<MessageRequest> shown;
    std::function<void()> onShown;

private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
};

// A folder whose walk holds the intake's thread, so that a test can look at the window
// meanwhile: below it lies a folder deeper than a path can name, which the walk cannot
// list (as a user's folder that the walk has no right to read), and the editor's report of
// it waits until the test lets it go. Its files "a.mp3" and "b.mp3" come before the hold in
// the walk, "z.mp3" after it.
class HeldWalk {
public:
    HeldWalk(TForm1& form, const std::string& folder)
        : folder_(folder) {
        for (const char* name : {"/a.mp3", "/b.mp3", "/z.mp3"})
            std::ofstream(folder + name).put('x');
        // Made a level at a time from the one above, as no path can name the last.
        const std::string name(200, 'd');
        int above = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        for (std::size_t length = folder.size(); length < 4096 + name.size();
             length += name.size() + 1) {
            ::mkdirat(above, name.c_str(), 0755);
            const int next = ::openat(above, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(above);
            above = next;
            ++depth_;
        }
        ::close(above);
        form.editor().setUnreadableFolderReport([this](const std::string&, int) { hold_.wait(); });
    }
    ~HeldWalk() {
        release();
        // Emptied a level at a time from the deepest, as it was made.
        const std::string name(200, 'd');
        for (; depth_ > 0; --depth_) {
            int parent = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
            for (int level = 1; level < depth_; ++level) {
                const int next = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY);
                ::close(parent);
                parent = next;
            }
            ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
            ::close(parent);
        }
    }
    HeldWalk(const HeldWalk&) = delete;
    HeldWalk& operator=(const HeldWalk&) = delete;

    bool isHeld() { return hold_.isHeld(); }
    void release() { hold_.release(); }
    const std::string& path() const { return folder_; }
    std::string operator/(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
    int depth_ = 0;
    Hold hold_;
};

class TForm1Test : public testing::Test {
protected:
    void SetUp() override {
        form = new TForm1;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void TearDown() override { delete form.data(); }

    Ui::TForm1& ui() { return form->controls(); }
    std::vector<std::string> entries() { return ui().FIListBox1->items().lines(); }

    // Whether `watched` repaints when asked.
    static bool paints(QWidget* watched) {
        int paints = 0;
        const PaintCounter counter(watched, paints);
        watched->update();
        return QTest::qWaitFor([&] { return paints > 0; });
    }

    // While the window works on a thread: it moves and repaints `watched`, and the list's
    // commands wait while quitting stays possible.
    void expectAnswersWithCommandsWaiting(QWidget* watched) {
        form->move(300, 250);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->pos() == QPoint(300, 250); }));
        EXPECT_TRUE(paints(watched)) << "the window repaints";
        for (QAbstractButton* command : {ui().Button5, ui().BitBtn2, ui().BitBtn3, ui().BitBtn4,
                                         ui().BitBtn5, ui().BitBtn6, ui().BitBtn7})
            EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
        EXPECT_TRUE(ui().BitBtn8->isEnabled());
    }

    // Drops `paths` on the window as Qt brings a drag from the desktop: it enters, moves
    // (with the answer to the entry) and drops; the intake starts once the events that it
    // posted are handled, and the drop is in once the intake has ended. The source offers
    // `actions`; Shift proposes a move. Gives the action that the window answered each step
    // with, or nothing when it refused the drag.
    std::optional<std::vector<Qt::DropAction>> drop(const std::vector<std::string>& paths,
                                                    Qt::DropActions actions = Qt::CopyAction,
                                                    Qt::KeyboardModifiers keys = Qt::NoModifier) {
        auto answers = startDrop(paths, actions, keys);
        EXPECT_TRUE(intakeEnds());
        return answers;
    }
    // The same up to the start of the intake, which goes on meanwhile.
    std::optional<std::vector<Qt::DropAction>>
    startDrop(const std::vector<std::string>& paths, Qt::DropActions actions = Qt::CopyAction,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        std::string uriList;
        for (const std::string& path : paths)
            uriList += percentEncoded(path) + "\r\n";
        QMimeData data;
        data.setData("text/uri-list", QByteArray::fromStdString(uriList));
        const QPoint at = ui().FIListBox1->geometry().center();
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, keys);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, keys);
        QDropEvent dropped(at, actions, &data, Qt::LeftButton, keys);
        std::vector<Qt::DropAction> answers;
        for (QDropEvent* event :
             {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &dropped}) {
            if (event == &move) {
                move.setAccepted(enter.isAccepted());
                move.setDropAction(enter.dropAction());
            }
            QApplication::sendEvent(form, event);
            if (!event->isAccepted())
                return std::nullopt;
            answers.push_back(event->dropAction());
        }
        dropAnswered = true;
        QCoreApplication::sendPostedEvents(form, QEvent::MetaCall);
        return answers;
    }
    bool intakeEnds() {
        return QTest::qWaitFor([this] { return !form || !form->isTakingIn(); }, 20'000);
    }

    bool dropAnswered = false;

    MessageStandIn boxes;
    QPointer<TForm1> form;
    TempFolder temp;
};

// The glyphs come from a static library's resources, which are registered by hand.
TEST_F(TForm1Test, EveryGlyphButtonShowsItsGlyph) {
    const QList<GlyphButton*> buttons = form->findChildren<GlyphButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (const GlyphButton* button : buttons)
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
}

// Fills the list with `count` entries and has the window count them, as a delete of nothing
// does.
void showCountOf(Ui::TForm1& ui, int count) {
    StringList& items = ui.FIListBox1->items();
    {
        StringListUpdate update(items);
        items.clear();
        for (int i = 0; i < count; ++i)
            items.append("/m/x.mp3");
    }
    ui.FIListBox1->setItemIndex(-1);
    QTest::mouseClick(ui.BitBtn4, Qt::LeftButton);
}

bool showsWhole(const QLabel& label) {
    return label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
}

TEST_F(TForm1Test, TheCountLabelShowsAMillionWhole) {
    const QRect designed = ui().Label1->geometry();
    showCountOf(ui(), 1000000);
    EXPECT_EQ(ui().Label1->text(), "リスト 1000000");
    EXPECT_TRUE(showsWhole(*ui().Label1));
    EXPECT_LE(ui().Label1->geometry().right(), ui().Panel1->width());
    // A short count is where it always was.
    showCountOf(ui(), 3);
    EXPECT_EQ(ui().Label1->geometry(), designed);
}

// The filter box, the list and the progress bar stretch with the window, the buttons keep to
// its right edge and the progress bar to its bottom; at its smallest, every button shows.
TEST_F(TForm1Test, TheControlsFollowTheWindowSize) {
    // What each control gains of a window wider by 100 and higher by 50.
    struct Case {
        QWidget* control;
        int x, y, width, height;
    };
    const Case cases[] = {
        {ui().masklist, 0, 0, 100, 0},     {ui().FIListBox1, 0, 0, 100, 50},
        {ui().Panel1, 100, 0, 0, 50},      {ui().Panel2, 0, 50, 100, 0},
        {ui().ProgressBar1, 0, 0, 100, 0}, {ui().CheckBox1, 0, 0, 0, 0},
        {ui().BitBtn8, 0, 0, 0, 0},        {ui().Label1, 0, 0, 0, 0},
    };
    std::vector<QRect> before;
    for (const Case& c : cases)
        before.push_back(c.control->geometry());
    form->resize(form->width() + 100, form->height() + 50);
    QApplication::processEvents();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QRect& was = before[i];
        EXPECT_EQ(c.control->geometry(), QRect(was.x() + c.x, was.y() + c.y, was.width() + c.width,
                                               was.height() + c.height))
            << c.control->objectName().toStdString();
    }

    form->resize(form->width(), 100);
    QApplication::processEvents();
    EXPECT_GT(form->height(), 100);
    for (const QWidget* button : ui().Panel1->findChildren<QAbstractButton*>())
        EXPECT_TRUE(ui().Panel1->rect().contains(button->geometry()))
            << button->objectName().toStdString();
}

TEST_F(TForm1Test, DroppingFilesFoldersAndListFiles) {
    const std::string a = temp.write("a.MP3");
    const std::string b = temp.write("b.wav");
    const std::string c = temp.write("c.txt");
    ASSERT_TRUE(drop({a, b, c}));
    EXPECT_EQ(entries(), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(ui().Label1->text(), "リスト 3");
    EXPECT_EQ(ui().masklist->toolTip(), "リストする拡張子を制限できます。");

    temp.write("music/x.mid");
    temp.write("music/y.txt");
    const std::string list = temp.write("list.m3u", "one.mp3\r\ntwo.mp3\r\n");
    ui().masklist->setCurrentIndex(1);
    ASSERT_TRUE(drop({temp / "music", list}));
    EXPECT_EQ(entries().size(), 6u);
    EXPECT_EQ(entries()[3], temp / "music/x.mid");
    EXPECT_EQ(entries()[5], temp / "two.mp3");
    EXPECT_TRUE(ui().masklist->toolTip().startsWith("*.wav;*.mp3;*.mid;*.midi;*.wma;*.flac;"));
    EXPECT_EQ(form->editor().FListPath, list);
    EXPECT_EQ(form->SaveDialog1.InitialDir, temp.path().substr(0, temp.path().rfind('/')));
}

// Typing adds no item. Typed masks are the filter of the next drop; an item's text, typed
// or left, is that item; an emptied box means every file; text without a wildcard names
// extensions.
TEST_F(TForm1Test, TypedMasksInTheFilterBoxAreTheFilter) {
    temp.write("music/x.mid");
    temp.write("music/y.txt");
    temp.write("music/z.TXT");
    const std::string music = temp / "music";
    QComboBox& box = *ui().masklist;
    QLineEdit& edit = *box.lineEdit();
    // As a keyboard or an input method gives it.
    const auto type = [&](const QString& text) {
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, text, Qt::NoModifier);
        QTest::keyClick(&edit, Qt::Key_Return);
    };
    const auto droppedFolder = [&] {
        ui().FIListBox1->items().clear();
        EXPECT_TRUE(drop({music}));
        return entries();
    };
    using Lines = std::vector<std::string>;
    const QString sound = QString::fromStdString(std::string(filterMask(FileFilter::Sound)));

    box.setCurrentIndex(1);
    EXPECT_EQ(droppedFolder(), Lines{music + "/x.mid"});

    type("*.txt");
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.currentText(), "*.txt");
    EXPECT_EQ(droppedFolder(), (Lines{music + "/y.txt", music + "/z.TXT"}));
    EXPECT_EQ(box.toolTip(), "*.txt");

    type("*.mid;x*;*.TXT"); // x.mid passes two masks
    EXPECT_EQ(droppedFolder(), (Lines{music + "/x.mid", music + "/y.txt", music + "/z.TXT"}));

    type("サウンドファイル");
    EXPECT_EQ(droppedFolder(), Lines{music + "/x.mid"});
    EXPECT_EQ(box.toolTip(), sound);

    // An item's text edited is no item.
    box.setCurrentIndex(2);
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(droppedFolder().empty());
    EXPECT_EQ(box.toolTip(), "*.ムービーファイ");

    type("");
    EXPECT_EQ(droppedFolder().size(), 3u);
    EXPECT_EQ(box.toolTip(), "リストする拡張子を制限できます。");
}

// Extensions typed as users write them are the filter of a folder's files. A text that can
// match no file is shown as a fault beside the box while it is typed, never as a message,
// and no drop is refused for it: files and list files dropped are added all the same.
TEST_F(TForm1Test, TypedExtensionsFilterAndAFaultyTextIsShownAsItIsTyped) {
    const std::string song = temp.write("music/song.mp3");
    const std::string loud = temp.write("music/sub/LOUD.MP3");
    temp.write("music/cover.jpg");
    temp.write("music/mp3");
    const std::string music = temp / "music";
    QComboBox& box = *ui().masklist;
    QLineEdit& edit = *box.lineEdit();
    auto* sign = edit.findChild<QAction*>("filterFault");
    ASSERT_NE(sign, nullptr);
    const auto signShows = [&] {
        for (auto* button : edit.findChildren<QToolButton*>())
            if (button->defaultAction() == sign)
                return button->isVisibleTo(&edit);
        return false;
    };
    const auto type = [&](const QString& text) {
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, text);
    };
    type("mp3");
    EXPECT_FALSE(signShows());
    ASSERT_TRUE(drop({music}));
    EXPECT_EQ(entries(), (std::vector<std::string>{song, loud}));
    EXPECT_EQ(box.toolTip(), "*.mp3");

    type("~/Music/*.mp3");
    const QString fault = "「~/Music/*.mp3」にはフォルダの区切りがあります。"
                          "フィルタはファイルの名前にだけ合います";
    EXPECT_TRUE(signShows());
    EXPECT_EQ(sign->toolTip(), fault);
    EXPECT_EQ(box.toolTip(), fault);
    ui().FIListBox1->items().clear();
    const std::string cover = temp / "music/cover.jpg";
    const std::string list = temp.write("list.m3u", cover + "\n");
    ASSERT_TRUE(drop({cover, list, music}));
    EXPECT_EQ(entries(), (std::vector<std::string>{cover, cover}));
    EXPECT_EQ(box.toolTip(), fault) << "the fault stays in sight after the drop";
    EXPECT_TRUE(boxes.shown.empty());

    type("MP3 jpg");
    EXPECT_FALSE(signShows());
    EXPECT_EQ(box.toolTip(), "~/Music/*.mp3") << "the hint of the last drop's filter";
    ui().FIListBox1->items().clear();
    ASSERT_TRUE(drop({music}));
    EXPECT_EQ(entries(), (std::vector<std::string>{cover, song, loud}));
    EXPECT_EQ(box.toolTip(), "*.MP3;*.jpg");
}

TEST_F(TForm1Test, DropsAreTakenAsCopiesNeverAsMoves) {
    const std::string a = temp.write("a.mp3");
    const auto copy = std::vector<Qt::DropAction>(3, Qt::CopyAction);
    EXPECT_EQ(drop({a}, Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier), copy);
    EXPECT_EQ(drop({a}, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction), copy);
    EXPECT_EQ(drop({a}, Qt::MoveAction), std::nullopt) << "a source that can only move";
    EXPECT_EQ(entries(), (std::vector<std::string>{a, a}));
}

TEST_F(TForm1Test, ADragWithoutLocalFilesIsRefused) {
    QMimeData data;
    data.setText("just text");
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(TForm1Test, ANameThatIsNotUtf8ArrivesByteForByte) {
    const std::string odd = temp.write("\x82\xA0\xFF.mp3");
    ASSERT_TRUE(drop({odd}));
    EXPECT_EQ(entries(), std::vector<std::string>{odd});
}

TEST_F(TForm1Test, AnUnreadableListFileIsReportedAfterTheListIsBroughtUpToDate) {
    const std::string first = temp.write("first.mp3");
    const std::string broken = temp.makeLink("broken.m3u", temp / "nothing");
    const std::string never = temp.write("never.mp3");
    QString labelWhenShown;
    bool answeredWhenShown = false;
    boxes.onShown = [&] {
        labelWhenShown = ui().Label1->text();
        answeredWhenShown = dropAnswered;
    };
    drop({first, broken, never});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(answeredWhenShown) << "the source was kept waiting";
    EXPECT_EQ(boxes.shown[0].text, QString::fromStdString("ファイル " + broken + " は開けません."));
    EXPECT_EQ(boxes.shown[0].title, "Kandrel");
    EXPECT_EQ(labelWhenShown, "リスト 1");
    EXPECT_EQ(entries(), std::vector<std::string>{first});
    EXPECT_GT(ui().FIListBox1->horizontalExtent(), 0);
}

TEST_F(TForm1Test, WhatListFilesCouldNotGiveIsToldInOneMessageAfterTheDrop) {
    for (const char* file : {"a.mp3", "b.mp3", "d", "f.mp3"})
        temp.write(file);
    const std::string zero = temp.write("zero.m3u", "a.mp3\r\nb.mp3\r\n\0c.mp3\r\n"s);
    const std::string damaged = temp.write("damaged.m3u", "\xFF\xFE"
                                                          "d\0\n\0\x00\xD8"
                                                          "e\0"s);
    const std::string after = temp.write("after.wav");
    QString labelWhenShown;
    boxes.onShown = [&] { labelWhenShown = ui().Label1->text(); };
    drop({zero, damaged, after});
    EXPECT_EQ(entries(),
              (std::vector<std::string>{temp / "a.mp3", temp / "b.mp3", temp / "d", after}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(labelWhenShown, "リスト 4");
    EXPECT_EQ(boxes.shown[0].title, "Kandrel");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].text,
              "次のリストファイルは一部を読めませんでした。読めた項目は加えました。\n"
              "\nzero.m3u: 3 行目にゼロのバイトがあり、そこから後は読んでいません"
              "\ndamaged.m3u: 2 行目は壊れた UTF-16 なので加えていません: ?e");
    // A sound list afterwards tells nothing.
    drop({temp.write("sound.m3u", "f.mp3\r\n")});
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(TForm1Test, TheHorizontalExtentFitsTheWidestName) {
    const std::string longest = temp.write("a-rather-long-name.mp3");
    ASSERT_TRUE(drop({temp.write("short.mp3"), longest}));
    const int w = QFontMetrics(form->font()).horizontalAdvance("a-rather-long-name.mp3");
    TFIListBox& listBox = *ui().FIListBox1;
    EXPECT_EQ(listBox.horizontalExtent(), w + 5);

    struct Case {
        bool extension, icon;
        int extent;
    };
    for (const Case& c :
         {Case{true, true, w + 28}, Case{true, false, w + 10}, Case{false, false, w - 13}}) {
        listBox.SetShowExtention(c.extension);
        listBox.SetShowIcon(c.icon);
        form->WMDropFiles({});
        ASSERT_TRUE(intakeEnds());
        EXPECT_EQ(listBox.horizontalExtent(), std::max(c.extent, 0));
    }
}

TEST_F(TForm1Test, TheExtensionCheckBoxRedrawsTheList) {
    QTest::mouseClick(ui().CheckBox1, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(ui().FIListBox1->ShowExtention());
    QTest::mouseClick(ui().CheckBox1, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_FALSE(ui().FIListBox1->ShowExtention());
}

TEST_F(TForm1Test, TheQuitButtonClosesTheWindow) {
    QTest::mouseClick(ui().BitBtn8, Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

// No thread can be started while it lives (ulimit -u). The limit holds only for a user
// other than root, so root is nobody meanwhile, keeping root as its saved user to return.
class NoNewThreads {
public:
    NoNewThreads() {
        ::getrlimit(RLIMIT_NPROC, &before_);
        const rlimit none{1, before_.rlim_max};
        ::setrlimit(RLIMIT_NPROC, &none);
        if (root_)
            ::setresuid(nobody, nobody, 0);
    }
    ~NoNewThreads() {
        if (root_)
            ::setresuid(0, 0, 0);
        ::setrlimit(RLIMIT_NPROC, &before_);
    }
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;

private:
    static constexpr uid_t nobody = 65534;
    const bool root_ = ::geteuid() == 0;
    rlimit before_{};
};

bool aThreadStarts() {
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// A walk under a limit on threads goes on without its readers; one that runs out of memory
// is reported, and what came in before stays.
TEST_F(TForm1Test, ADropUnderLimitsTakesInWhatItCanAndTheWindowLivesOn) {
    ::chmod(temp.path().c_str(), 0755);
    const std::vector<std::string> files = {temp.write("tree/a/1.mp3"), temp.write("tree/b/2.mp3"),
                                            temp.write("tree/c/3.mp3")};
    {
        const NoNewThreads limit;
        ASSERT_FALSE(aThreadStarts()) << "the limit does not hold";
        drop({temp / "tree"});
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(entries(), files);

    ui().BitBtn5->click(); // クリア
    form->editor().setUnreadableFolderReport([](const std::string&, int) {
        throw std::bad_alloc(); // as the walk meets it when memory runs out
    });
    ::chmod((temp / "tree/b").c_str(), 0);
    {
        const NoNewThreads limit;
        drop({temp / "tree"});
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "メモリが不足しています.");
    EXPECT_EQ(entries(), std::vector<std::string>{files[0]});
    EXPECT_EQ(ui().Label1->text(), "リスト 1");
    form->editor().setUnreadableFolderReport(nullptr);
    ASSERT_TRUE(drop({files[2]}));
    EXPECT_EQ(entries(), (std::vector<std::string>{files[0], files[2]}));
}

// The walk runs on a thread of its own: the window answers, its commands wait, and a drop
// that comes meanwhile is taken in after it, whole and in order.
TEST_F(TForm1Test, TheWindowAnswersWhileADropIsTakenIn) {
    const std::string before = temp.write("before.wav");
    ASSERT_TRUE(drop({before}));
    ui().FIListBox1->setItemIndex(0);
    HeldWalk held(*form, temp.makeFolder("held"));
    ASSERT_TRUE(startDrop({temp / "held"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.isHeld(); }));

    EXPECT_TRUE(form->isTakingIn());
    EXPECT_EQ(form->cursor().shape(), Qt::BusyCursor);
    expectAnswersWithCommandsWaiting(ui().BitBtn8);
    ui().FIListBox1->setFocus();
    QTest::keyClick(ui().FIListBox1, Qt::Key_Delete);
    EXPECT_EQ(entries(), std::vector<std::string>{before}) << "the Delete key waits too";

    const std::string list = temp.write("next.m3u", "1.mp3\r\n2.mp3\r\n");
    const std::string next = temp.write("next/3.mp3");
    ASSERT_TRUE(startDrop({list, temp / "next"}));
    held.release();
    ASSERT_TRUE(intakeEnds());
    EXPECT_EQ(entries(),
              (std::vector<std::string>{before, held / "a.mp3", held / "b.mp3", held / "z.mp3",
                                        temp / "1.mp3", temp / "2.mp3", next}));
    EXPECT_EQ(ui().Label1->text(), "リスト 7");
    EXPECT_EQ(form->editor().FListPath, temp / "next");
    for (QAbstractButton* command : {ui().Button5, ui().BitBtn4, ui().BitBtn6, ui().BitBtn7})
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

// Escape stops the intake after the entry being taken in, keeps what it found and says so;
// the drops that waited behind it are not taken in.
TEST_F(TForm1Test, EscapeStopsTheIntakeKeepingWhatWasFound) {
    HeldWalk held(*form, temp.makeFolder("held"));
    ASSERT_TRUE(startDrop({temp / "held"}));
    ASSERT_TRUE(startDrop({temp.write("waiting.mp3")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.isHeld(); }));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form, Qt::Key_Escape);
    held.release();
    ASSERT_TRUE(intakeEnds());

    EXPECT_EQ(entries(), (std::vector<std::string>{held / "a.mp3", held / "b.mp3"}));
    EXPECT_EQ(ui().Label1->text(), "リスト 2");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Kandrel");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.shown[0].text, "取り込みを中止しました。見つかった項目は加えてあります: 2\n"
                                   "待っていたドロップは取り込んでいません: 1");
    EXPECT_TRUE(ui().BitBtn5->isEnabled());
    ASSERT_TRUE(drop({temp / "waiting.mp3"}));
    EXPECT_EQ(entries().size(), 3u);
    EXPECT_EQ(boxes.shown.size(), 1u) << "a drop taken in whole tells nothing";
}

// A failure on the intake's thread is reported after the intake, as a failure on the
// window's was, with what came in before it in the list.
TEST_F(TForm1Test, AFailureWhileADropIsTakenInIsReportedAfterIt) {
    QString labelWhenShown;
    boxes.onShown = [&] { labelWhenShown = ui().Label1->text(); };
    HeldWalk held(*form, temp.makeFolder("held"));
    held.release();
    form->editor().setUnreadableFolderReport([](const std::string&, int) {
        throw std::bad_alloc(); // as the walk meets it when memory runs out
    });
    ASSERT_TRUE(drop({temp / "held", temp.write("never.mp3")}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "メモリが不足しています.");
    EXPECT_EQ(labelWhenShown, "リスト 2");
    EXPECT_EQ(entries(), (std::vector<std::string>{held / "a.mp3", held / "b.mp3"}));
    EXPECT_GT(ui().FIListBox1->horizontalExtent(), 0);
    EXPECT_FALSE(form->isTakingIn());
    EXPECT_TRUE(ui().BitBtn5->isEnabled());
}

// render-window and the window benchmark keep their window after it closes.
TEST_F(TForm1Test, AWindowKeptAfterClosingStillTakesADrop) {
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->close();
    form->WMDropFiles({temp.write("a.mp3"), temp.write("b.mp3")});
    ASSERT_TRUE(intakeEnds());
    EXPECT_EQ(entries(), (std::vector<std::string>{temp / "a.mp3", temp / "b.mp3"}));
    EXPECT_EQ(ui().Label1->text(), "リスト 2");
}

} // namespace

namespace {

class TForm1CommandTest : public TForm1Test {
protected:
    void TearDown() override {
        SaveDialog::setStandIn(nullptr);
        TForm1Test::TearDown();
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void fill(const std::vector<std::string>& paths) {
        StringList& items = ui().FIListBox1->items();
        const StringListUpdate update(items);
        for (const std::string& path : paths)
            items.append(path);
    }
    // Answers the save dialogs in turn with `answers` (a path, or nothing for Cancel), and
    // notes where each one opened.
    void answerSaveDialogs(std::vector<std::optional<std::string>> answers) {
        SaveDialog::setStandIn(
            [this, answers, next = std::size_t(0)](const SaveDialog& dialog) mutable {
                opened.push_back({dialog.InitialDir, dialog.FileName});
                return next < answers.size() ? answers[next++] : std::nullopt;
            });
    }

    // Runs `act` in the next file dialog once it is shown, inside its modal loop; a dialog
    // that `act` leaves open (a failed assertion included) is cancelled.
    void whenFileDialogShown(std::function<void(QFileDialog&)> act) {
        auto* poll = new QTimer(form);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->deleteLater();
            poll->stop();
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        poll->start(10);
    }

    std::vector<std::pair<std::string, std::string>> opened;
    // The save dialog enters the folder of the file it saves.
    CurrentFolderScope keepCurrentFolder;
};

TEST_F(TForm1CommandTest, TheSortButtonCaptionAlwaysTellsTheMode) {
    fill({"/b", "/c", "/a"});
    click(ui().Button5);
    EXPECT_EQ(ui().Button5->text(), " 指定順 ");
    EXPECT_EQ(entries(), (std::vector<std::string>{"/a", "/b", "/c"}));
    click(ui().Button5);
    EXPECT_EQ(ui().Button5->text(), " 名前順 ");
    EXPECT_FALSE(ui().FIListBox1->isSorted());

    click(ui().Button5);
    ui().FIListBox1->setItemIndex(2);
    click(ui().BitBtn2); // a move turns sorted mode off
    EXPECT_EQ(ui().Button5->text(), " 名前順 ");
    EXPECT_EQ(entries(), (std::vector<std::string>{"/a", "/c", "/b"}));
    EXPECT_EQ(ui().FIListBox1->itemIndex(), 1);
    click(ui().BitBtn3);
    EXPECT_EQ(entries(), (std::vector<std::string>{"/a", "/b", "/c"}));
}

TEST_F(TForm1CommandTest, DeleteAndClearUpdateTheCount) {
    fill({"/a", "/b", "/c"});
    click(ui().BitBtn4); // nothing selected: nothing deleted, the count written all the same
    EXPECT_EQ(ui().Label1->text(), "リスト 3");
    ui().FIListBox1->setItemIndex(0);
    click(ui().BitBtn4);
    EXPECT_EQ(ui().Label1->text(), "リスト 2");
    click(ui().BitBtn5);
    EXPECT_EQ(ui().Label1->text(), "リスト 0");
    EXPECT_TRUE(entries().empty());
}

// The entry that takes the deleted one's place is selected, so the next Delete goes on.
TEST_F(TForm1CommandTest, DeletingSelectsTheEntryThatTookThePlace) {
    fill({"/a", "/b", "/c", "/d"});
    ui().FIListBox1->setFocus();
    ui().FIListBox1->setItemIndex(1);
    QTest::keyClick(ui().FIListBox1, Qt::Key_Delete);
    EXPECT_EQ(entries(), (std::vector<std::string>{"/a", "/c", "/d"}));
    EXPECT_EQ(ui().FIListBox1->itemIndex(), 1);
    EXPECT_EQ(ui().Label1->text(), "リスト 3");
    QTest::keyClick(ui().FIListBox1, Qt::Key_Delete);
    EXPECT_EQ(entries(), (std::vector<std::string>{"/a", "/d"}));
    click(ui().BitBtn4); // the last one: the one before it follows
    EXPECT_EQ(entries(), (std::vector<std::string>{"/a"}));
    EXPECT_EQ(ui().FIListBox1->itemIndex(), 0);
    ui().FIListBox1->setFocus();
    QTest::keyClick(ui().FIListBox1, Qt::Key_Delete);
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(ui().FIListBox1->itemIndex(), -1);
    EXPECT_EQ(ui().Label1->text(), "リスト 0");
}

TEST_F(TForm1CommandTest, SortedModePlacesADropAfterADelete) {
    const std::string a = temp.write("a.mp3"), b = temp.write("b.mp3"), c = temp.write("c.mp3"),
                      e = temp.write("e.mp3");
    click(ui().Button5);
    ASSERT_TRUE(drop({e, a, c}));
    EXPECT_EQ(entries(), (std::vector<std::string>{a, c, e}));
    ui().FIListBox1->setItemIndex(0);
    click(ui().BitBtn4);
    ASSERT_TRUE(drop({b}));
    EXPECT_EQ(entries(), (std::vector<std::string>{b, c, e}));
}

// A drop into a sorted list lands as if each entry had been appended to it in turn: in its
// place, after the texts equal to it that the list held, and in the order found among those
// that came with it.
TEST_F(TForm1CommandTest, ASortedListPlacesADropAsEveryAppendWould) {
    const std::vector<std::string> held = {temp / "B.mp3", temp / "sub/c.mp3", temp / "b.mp3"};
    click(ui().Button5);
    fill(held);
    const std::vector<std::string> found = {temp.write("sub/a.mp3"), temp.write("sub/B.MP3"),
                                            temp.write("sub/c.mp3"), temp.write("sub/d e.mp3"),
                                            temp / "b.mp3",          temp / "B.mp3",
                                            temp / "sub/c.mp3"};
    const std::string list = temp.write("list.m3u", "b.mp3\r\nB.mp3\r\nsub/c.mp3\r\n");
    ASSERT_TRUE(drop({temp / "sub", list}));
    StringList expected;
    expected.setSorted(true);
    for (const auto& entries : {held, found}) {
        for (const std::string& entry : entries)
            expected.append(entry);
    }
    EXPECT_EQ(entries(), expected.lines());
    EXPECT_EQ(ui().Label1->text(), "リスト 10");
}

// The name proposed has the default extension, so that the dialog does not take it for the
// dropped folder beside it.
TEST_F(TForm1CommandTest, SavingADroppedFolderProposesItsParentAndName) {
    const std::string album = temp.makeFolder("Music/Album");
    temp.write("Music/Album/a.mp3", "");
    const std::string disc = temp.makeFolder("Music/Disc.1");
    ASSERT_TRUE(drop({album}));
    answerSaveDialogs({album}); // typed without an extension
    click(ui().BitBtn6);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(temp / "Music/", std::string("Album.m3u")));
    EXPECT_EQ(readBytes(album + ".m3u"), album + "/a.mp3\r\n");
    EXPECT_EQ(form->editor().FListPath, album + ".m3u");

    ASSERT_TRUE(drop({disc}));
    answerSaveDialogs({std::nullopt});
    click(ui().BitBtn6);
    EXPECT_EQ(opened.at(1), std::make_pair(temp / "Music/", std::string("Disc.1.m3u")));
}

// Qt's own dialog, driven by keys as the user drives it, twice in one session.
TEST_F(TForm1CommandTest, EnterOnTheProposalSavesWithTheRealDialog) {
    const std::string album = temp.makeFolder("Music/Album");
    const std::string a = temp.write("Music/Album/a.mp3", "");
    const std::string b = temp.write("b.mp3", "");
    ASSERT_TRUE(drop({album}));
    boxes.answerWith({0}); // the second save replaces the list the first wrote
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    for (const std::string& saved : {a + "\r\n", a + "\r\n" + b + "\r\n"}) {
        SCOPED_TRACE(saved);
        QString proposed, button;
        bool closedByEnter = false;
        whenFileDialogShown([&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_TRUE(name && buttons);
            proposed = name->text();
            button = buttons->button(QDialogButtonBox::Save)->text();
            QTest::keyClick(name, Qt::Key_Return);
            closedByEnter = !dialog.isVisible();
        });
        click(ui().BitBtn6);
        EXPECT_EQ(proposed, "Album.m3u");
        EXPECT_EQ(button, QFileDialog::tr("&Save"));
        EXPECT_TRUE(closedByEnter);
        EXPECT_EQ(readBytes(album + ".m3u"), saved);
        form->WMDropFiles({b});
        ASSERT_TRUE(intakeEnds());
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(TForm1CommandTest, OverwritingAsksFirstAndNoOpensTheDialogAgain) {
    const std::string old = temp.write("old.mp3") + "\r\n";
    const std::string party = temp.write("Lists/Party.m3u", old);
    ASSERT_TRUE(drop({party}));
    answerSaveDialogs({party, std::nullopt});
    boxes.answerWith({1});
    click(ui().BitBtn6);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], std::make_pair(temp / "Lists/", std::string("Party.m3u")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "確認");
    EXPECT_EQ(boxes.shown[0].text, "同名のファイルが存在します。\n上書きしますか？");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes.shown[0].buttons, (QStringList{"はい(&Y)", "いいえ(&N)"}));
    EXPECT_EQ(boxes.shown[0].defaultButton, 0);
    EXPECT_EQ(boxes.shown[0].escapeButton, 1);
    EXPECT_EQ(readBytes(party), old);

    opened.clear();
    answerSaveDialogs({party});
    boxes.answerWith({0});
    click(ui().BitBtn6);
    EXPECT_EQ(readBytes(party), old); // the list read from it, written back
}

TEST_F(TForm1CommandTest, SavingAnEmptyListInBothForms) {
    answerSaveDialogs({temp / "empty.m3u"});
    click(ui().BitBtn6);
    EXPECT_EQ(opened.at(0).second, "NewList.m3u");
    EXPECT_EQ(readBytes(temp / "empty.m3u"), "");
    QTest::mouseClick(ui().CheckBox3, Qt::LeftButton, {}, QPoint(5, 8));
    answerSaveDialogs({temp / "wide.m3u"});
    click(ui().BitBtn6);
    EXPECT_EQ(readBytes(temp / "wide.m3u"), "\xFF\xFE");
}

TEST_F(TForm1CommandTest, NamesOnlyStripsTheFileNotTheList) {
    const std::string a = temp.write("Audio/Set1/a.wav");
    const std::string hash = temp.write("Audio/Set1/#start.wav"); // no comment
    ASSERT_TRUE(drop({a, hash}));
    QTest::mouseClick(ui().CheckBox2, Qt::LeftButton, {}, QPoint(5, 8));
    for (int run = 0; run < 2; ++run) {
        answerSaveDialogs({temp / "names.m3u"});
        boxes.answerWith({0});
        click(ui().BitBtn6);
        EXPECT_EQ(readBytes(temp / "names.m3u"), "a.wav\r\n./#start.wav\r\n");
    }
    EXPECT_EQ(opened.at(0).first, temp / "Audio");
    EXPECT_EQ(entries(), (std::vector<std::string>{a, hash}));
    // As the desktop's save dialog does, so that the names are found beside the list.
    EXPECT_EQ(currentFolder(), temp.path());
}

TEST_F(TForm1CommandTest, EntriesThatTheFormCannotHoldAreLeftOutAndNamedAfterTheSave) {
    fill({"/a.mp3", "/two\nlines.mp3", "/\xFF.mp3", "/b.mp3"});
    QTest::mouseClick(ui().CheckBox3, Qt::LeftButton, {}, QPoint(5, 8));
    const std::string list = temp / "list.m3u";
    answerSaveDialogs({list});
    std::string savedWhenShown;
    boxes.onShown = [&] { savedWhenShown = readBytes(list); };
    boxes.answerWith({0, 0}); // the report; then the second save replaces the list
    click(ui().BitBtn6);
    const std::string saved = "\xFF\xFE/\0a\0.\0m\0p\0003\0\r\0\n\0/\0b\0.\0m\0p\0003\0\r\0\n\0"s;
    EXPECT_EQ(readBytes(list), saved);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(savedWhenShown, saved);
    EXPECT_EQ(boxes.shown[0].title, "Kandrel");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].text,
              "次の項目はリストファイルに正しく書き込めないため、保存しませんでした。\n"
              "\n/two\u240Alines.mp3: 改行を含んでいます"
              "\n/?.mp3: UTF-8 ではないので UTF-16 では表せません");
    EXPECT_EQ(form->editor().FListPath, list);

    // Twenty are named; the rest are counted out by "...".
    click(ui().BitBtn5);
    for (int i = 0; i < 21; ++i)
        fill({"/\r" + std::to_string(i)});
    boxes.shown.clear();
    answerSaveDialogs({list});
    click(ui().BitBtn6);
    ASSERT_EQ(boxes.shown.size(), 2u); // the overwrite question, then the report
    EXPECT_TRUE(boxes.shown[1].text.endsWith("\n/\u240D19: 改行を含んでいます\n..."))
        << boxes.shown[1].text.toStdString();
    EXPECT_EQ(readBytes(list), "\xFF\xFE"s);
}

TEST_F(TForm1CommandTest, TheUtf8TypeSavesAnM3u8ListThatReadsBack) {
    const std::vector<std::string> list = {"/音楽/曲.mp3", "#EXTINF:1,x", "/b.wav"};
    fill(list);
    SaveDialog::setStandIn([&](SaveDialog& dialog) {
        EXPECT_EQ(dialog.Filter, "mp3リストファイル（*.m3u）|*.m3u|UTF-8 リストファイル（*.m3u8）|"
                                 "*.m3u8|Shift_JIS リストファイル（*.m3u）|*.m3u|"
                                 "全てのファイル（*.*）|*.*");
        dialog.FilterIndex = 2;
        return std::optional(temp / "Party");
    });
    click(ui().BitBtn6);
    EXPECT_EQ(form->editor().FListPath, temp / "Party.m3u8");
    EXPECT_EQ(readBytes(temp / "Party.m3u8"), "/音楽/曲.mp3\r\n#EXTINF:1,x\r\n/b.wav\r\n");
    click(ui().BitBtn5);
    drop({temp / "Party.m3u8"});
    // Read back, the title describes the file below it: no entry of its own.
    EXPECT_EQ(entries(), (std::vector<std::string>{"/音楽/曲.mp3", "/b.wav"}));
}

// The list shows files; the title that a list gave one is no row of its own, and goes where
// its file goes.
TEST_F(TForm1CommandTest, TitlesGoWithTheirFilesThroughTheCommands) {
    const std::string a = temp.write("a.mp3"), b = temp.write("b.mp3"), c = temp.write("c.mp3");
    // A list of nothing but a name for the list.
    ASSERT_TRUE(drop({temp.write("named.m3u", "#PLAYLIST:Mix\r\n")}));
    EXPECT_TRUE(entries().empty());
    ASSERT_TRUE(drop({temp.write("mix.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\n"
                                            "#EXTINF:2,B\r\nb.mp3\r\n#EXTINF:3,C\r\nc.mp3\r\n")}));
    EXPECT_EQ(entries(), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(ui().Label1->text(), "リスト 3");
    ui().FIListBox1->setItemIndex(0);
    click(ui().BitBtn4);
    ui().FIListBox1->setItemIndex(1);
    click(ui().BitBtn2);
    answerSaveDialogs({temp / "moved.m3u"});
    click(ui().BitBtn6);
    EXPECT_EQ(readBytes(temp / "moved.m3u"), "#EXTM3U\r\n#PLAYLIST:Mix\r\n#EXTINF:3,C\r\n" + c +
                                                 "\r\n#EXTINF:2,B\r\n" + b + "\r\n");
    click(ui().Button5);
    answerSaveDialogs({temp / "sorted.m3u"});
    click(ui().BitBtn6);
    EXPECT_EQ(readBytes(temp / "sorted.m3u"), "#EXTM3U\r\n#PLAYLIST:Mix\r\n#EXTINF:2,B\r\n" + b +
                                                  "\r\n#EXTINF:3,C\r\n" + c + "\r\n");
    // Placed in sorted mode, each with its title; the list's "#EXTM3U" once.
    ASSERT_TRUE(drop({temp / "mix.m3u"}));
    answerSaveDialogs({temp / "again.m3u"});
    click(ui().BitBtn6);
    EXPECT_EQ(readBytes(temp / "again.m3u"), "#EXTM3U\r\n#PLAYLIST:Mix\r\n#EXTINF:1,A\r\n" + a +
                                                 "\r\n#EXTINF:2,B\r\n" + b + "\r\n#EXTINF:2,B\r\n" +
                                                 b + "\r\n#EXTINF:3,C\r\n" + c +
                                                 "\r\n#EXTINF:3,C\r\n" + c + "\r\n");
}

// UTF-16 (UNICODE) or Shift_JIS asked for an .m3u8 list, which is UTF-8 by its kind, and a
// PLS or XSPF list's name, which M3U lines would destroy: said, and the dialog opens again.
TEST_F(TForm1CommandTest, ANameTheListCannotBeSavedUnderAsChosenIsRefused) {
    fill({"/a.mp3"});
    const std::string pls = temp.write("Mix.pls", "[playlist]\nFile1=/b.mp3\n");
    struct Case {
        std::string name;
        bool unicode;
        int type;
        QString said;
    };
    const Case cases[] = {
        {temp / "wide.m3u8", true, 1,
         QString::fromStdString(temp / "wide.m3u8") +
             " は UTF-8 のリストなので、ほかのエンコーディングでは書けません"},
        {temp / "car.m3u8", false, 3,
         QString::fromStdString(temp / "car.m3u8") +
             " は UTF-8 のリストなので、ほかのエンコーディングでは書けません"},
        {pls, false, 1,
         "Mix.pls は PLS か XSPF のリストの名前です。リストは .m3u、.m3u8 か .lst の名前で書いて"
         "ください"},
        {temp / "Mix.XSPF", false, 1,
         "Mix.XSPF は PLS か XSPF のリストの名前です。リストは .m3u、.m3u8 か .lst の名前で書いて"
         "ください"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().CheckBox3->setChecked(c.unicode);
        boxes.shown.clear();
        int asked = 0;
        SaveDialog::setStandIn([&](SaveDialog& dialog) -> std::optional<std::string> {
            dialog.FilterIndex = c.type;
            return asked++ == 0 ? std::optional(c.name) : std::nullopt;
        });
        click(ui().BitBtn6);
        EXPECT_EQ(asked, 2) << "the dialog opens again";
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.shown[0].text, c.said);
    }
    EXPECT_FALSE(isFile(temp / "wide.m3u8"));
    EXPECT_FALSE(isFile(temp / "car.m3u8"));
    EXPECT_FALSE(isFile(temp / "Mix.XSPF"));
    EXPECT_EQ(readBytes(pls), "[playlist]\nFile1=/b.mp3\n");
}

// The type chosen in Qt's own dialog gives the list's form and extension, and the next
// dialog opens on it.
TEST_F(TForm1CommandTest, TheTypeChosenInTheRealDialogIsTheOneSaved) {
    fill({temp / "音楽/曲.mp3"});
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    struct Case {
        int type; // counting from 0, as the dialog lists them
        QString name;
        std::string file, bytes;
    };
    const Case cases[] = {
        {1, "m8test", "m8test.m3u8", temp / "音楽/曲.mp3\r\n"},
        {2, "sj", "sj.m3u", temp / "\x89\xb9\x8a\x79/\x8b\xc8.mp3\r\n"},
        {0, "plain", "plain.m3u", temp / "音楽/曲.mp3\r\n"},
    };
    int shownType = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int openedOn = -1;
        whenFileDialogShown([&](QFileDialog& dialog) {
            auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(types && name);
            openedOn = types->currentIndex();
            // Typing replaces the file selected in the list only where the user types.
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            types->setFocus();
            for (int tries = 0; tries < 3 && types->currentIndex() != c.type; ++tries)
                QTest::keyClick(types, types->currentIndex() < c.type ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_EQ(types->currentIndex(), c.type);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, c.name);
            QTest::keyClick(name, Qt::Key_Return);
        });
        click(ui().BitBtn6);
        EXPECT_EQ(openedOn, shownType);
        EXPECT_EQ(readBytes(temp / c.file), c.bytes);
        shownType = c.type;
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

// A dropped PLS list is proposed beside itself as an M3U list, which Enter saves.
TEST_F(TForm1CommandTest, SavingADroppedPlsListWritesAnM3uListBesideIt) {
    const std::string song = temp.write("Music/a.mp3");
    const std::string pls = temp.write("Music/Mix.pls", "[playlist]\nFile1=a.mp3\n");
    ASSERT_TRUE(drop({pls}));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QString proposed;
    whenFileDialogShown([&](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        proposed = name->text();
        QTest::keyClick(name, Qt::Key_Return);
    });
    boxes.answerWith({0});
    click(ui().BitBtn6);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    EXPECT_EQ(proposed, "Mix.m3u");
    EXPECT_TRUE(boxes.shown.empty()) << "nothing there to replace";
    EXPECT_EQ(readBytes(temp / "Music/Mix.m3u"), song + "\r\n");
    EXPECT_EQ(readBytes(pls), "[playlist]\nFile1=a.mp3\n");
}

TEST_F(TForm1CommandTest, TheShiftJisTypeSavesWhatShiftJisHoldsAndNamesTheRest) {
    fill({"/音楽/曲.mp3", "/café.mp3", "/b.wav"});
    SaveDialog::setStandIn([&](SaveDialog& dialog) {
        dialog.FilterIndex = 3;
        return std::optional(temp / "car");
    });
    click(ui().BitBtn6);
    EXPECT_EQ(readBytes(temp / "car.m3u"), "/\x89\xb9\x8a\x79/\x8b\xc8.mp3\r\n/b.wav\r\n");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.indexOf("/café.mp3: Shift_JIS では表せない文字を含んでいます"),
              -1)
        << boxes.shown[0].text.toStdString();
}

// A list whose relative lines count from another folder, as a music server's, and a path
// that no folder helps.
class MissingFilesTest : public TForm1CommandTest {
protected:
    void SetUp() override {
        TForm1CommandTest::SetUp();
        temp.write("music/a.mp3");
        temp.write("music/sub/b.mp3");
    }
    void TearDown() override {
        OpenFolderDialog::setStandIn(nullptr);
        TForm1CommandTest::TearDown();
    }

    const std::string before = temp.write("before.mp3");
    const std::string server =
        temp.write("lists/server.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\nsub/b.mp3\r\n"
                                       "/nowhere/abs.mp3\r\n");
    const std::string music = temp / "music";
};

// They are named after the drop; a folder chosen takes the drop in again, its list's relative
// lines read from there, in place of what it gave.
TEST_F(MissingFilesTest, AreNamedAndAFolderChosenReadsTheDropAgain) {
    using Lines = std::vector<std::string>;
    struct Case {
        bool sorted;
        std::optional<std::string> chosen;
        Lines entries;
    };
    const Case cases[] = {
        {false, music, {before, music + "/a.mp3", music + "/sub/b.mp3", "/nowhere/abs.mp3"}},
        {true, music, {"/nowhere/abs.mp3", before, music + "/a.mp3", music + "/sub/b.mp3"}},
        {false,
         std::nullopt,
         {before, temp / "lists/a.mp3", temp / "lists/sub/b.mp3", "/nowhere/abs.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.value_or("cancelled") + (c.sorted ? ", sorted" : ""));
        click(ui().BitBtn5);
        fill({before});
        if (c.sorted != ui().FIListBox1->isSorted())
            click(ui().Button5);
        std::vector<std::string> openedIn;
        OpenFolderDialog::setStandIn([&](const std::string& initialDir) {
            openedIn.push_back(initialDir);
            return c.chosen;
        });
        boxes.shown.clear();
        boxes.answerWith({0});
        ASSERT_TRUE(drop({server}));
        EXPECT_EQ(entries(), c.entries);
        EXPECT_EQ(ui().Label1->text(), "リスト 4");
        EXPECT_EQ(openedIn, Lines{temp / "lists/"});
        ASSERT_EQ(boxes.shown.size(), c.chosen ? 2u : 1u);
        EXPECT_EQ(boxes.shown[0].text.toStdString(),
                  "次のリストファイルの項目のファイルがありません。項目は加えてあります。\n"
                  "server.m3u: 3 個の項目はファイルがありません\n    " +
                      temp / "lists/a.mp3\n    " +
                      temp / "lists/sub/b.mp3\n    /nowhere/abs.mp3\n\n"
                             "相対パスの行は、別のフォルダから読み直せます。");
        EXPECT_EQ(boxes.shown[0].buttons, QStringList({"フォルダを選んで読み直す(&F)...", "OK"}));
        EXPECT_EQ(boxes.shown[0].escapeButton, 1);
        // No folder helps an absolute path: the message only tells.
        if (c.chosen) {
            EXPECT_EQ(boxes.shown[1].text,
                      "次のリストファイルの項目のファイルがありません。項目は加えてあります。\n"
                      "server.m3u: 1 個の項目はファイルがありません\n    /nowhere/abs.mp3");
            EXPECT_EQ(boxes.shown[1].buttons, QStringList({"OK"}));
        }
    }
}

// Qt's own dialog, folders alone, chooses the folder.
TEST_F(MissingFilesTest, TheRealFolderDialogChoosesTheFolder) {
    fill({before});
    boxes.answerWith({0});
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QString openedIn;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    whenFileDialogShown([&](QFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        mode = dialog.fileMode();
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        name->setText(QString::fromStdString(music));
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(drop({server}));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    EXPECT_EQ(openedIn.toStdString(), temp / "lists");
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(entries(), (std::vector<std::string>{before, music + "/a.mp3", music + "/sub/b.mp3",
                                                   "/nowhere/abs.mp3"}));
}

TEST_F(TForm1CommandTest, AFileThatCannotBeCreatedIsReportedAndForgetsNothing) {
    fill({"/a.mp3"});
    answerSaveDialogs({temp / "missing/x.m3u"});
    click(ui().BitBtn6);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              QString::fromStdString("ファイル " + temp / "missing/x.m3u" + " を作成できません."));
    EXPECT_EQ(form->editor().FListPath, "");
}

} // namespace

namespace {

// A copy that holds the transfer's thread at one file until the test lets it go, or until
// a stop is asked for (which lets it go too), so that the test can look at the window
// meanwhile.
class HeldCopy {
public:
    // Holds the copy of `source` from now on.
    void holdAt(std::string source) {
        {
            std::lock_guard lock(mutex_);
            heldAt_ = std::move(source);
        }
        hold_.rearm();
    }

    FileCopy copy() {
        return [this](const std::string& source, const TargetFolder& folder, std::string_view name,
                      std::stop_token stop, const CopyPace& pace) {
            if (isHeldAt(source)) {
                const std::stop_callback wake(stop, [this] { release(); });
                hold_.wait();
            }
            return folder.copy(source, name, std::move(stop), pace);
        };
    }
    bool isHeld() { return hold_.isHeld(); }
    void release() { hold_.release(); }

private:
    bool isHeldAt(const std::string& source) {
        std::lock_guard lock(mutex_);
        return source == heldAt_;
    }

    std::string heldAt_;
    std::mutex mutex_; // of heldAt_
    Hold hold_;
};

class TForm1TransferTest : public TForm1CommandTest {
protected:
    void SetUp() override {
        TForm1CommandTest::SetUp();
        // The user reads the plan and copies as it proposes, unless a test acts in it.
        PlanDialog::setOpenHook([this](PlanDialog& dialog) {
            plans.push_back({dialog.summary(), dialog.problems(), dialog.mayCopy()});
            if (inPlan)
                inPlan(dialog);
            else
                click(planControl<QPushButton>(dialog, "copy"));
            if (dialog.isVisible())
                dialog.reject();
        });
    }
    void TearDown() override {
        FolderBrowser::setOpenHook(nullptr);
        PlanDialog::setOpenHook(nullptr);
        TForm1CommandTest::TearDown();
    }
    // The user picks `folder` in the folder browser, or cancels it when there is none.
    void pickFolder(std::optional<std::string> folder) {
        FolderBrowser::setOpenHook([this, folder](FolderBrowser& browser) {
            browserCaptions.push_back(browser.caption());
            if (!folder) {
                browser.reject();
                return;
            }
            browser.selectFolder(*folder);
            browser.accept();
        });
    }
    // Each step of the bar, with the window's caption and cursor at that moment.
    void watchProgress() {
        QObject::connect(ui().ProgressBar1, &QProgressBar::valueChanged, form, [this](int value) {
            steps.push_back({value, form->windowTitle(), form->cursor().shape()});
        });
    }
    // Starts a transfer into `folder`, the list as it stands, and gives whether it started.
    bool startTransfer(const std::string& folder) {
        pickFolder(folder);
        click(ui().BitBtn7);
        return form->isTransferring();
    }
    bool transferEnds() {
        return QTest::qWaitFor([this] { return !form || !form->isTransferring(); }, 20'000);
    }

    struct Step {
        int value;
        QString caption;
        Qt::CursorShape cursor;
        bool operator==(const Step&) const = default;
    };
    std::vector<std::string> browserCaptions;
    std::vector<Step> steps;
    // What each plan dialog showed.
    struct ShownPlan {
        QString summary, problems;
        bool mayCopy;
    };
    std::vector<ShownPlan> plans;
    // What the user does in the plan dialog, when not copying as it proposes.
    std::function<void(PlanDialog&)> inPlan;
    // Waits until the plan for the choices as they stand is boxes.shown.
    static bool planned(PlanDialog& dialog) {
        return QTest::qWaitFor([&] { return !dialog.isPlanning(); });
    }
    template <typename Control> static Control* planControl(PlanDialog& dialog, const char* name) {
        auto* control = dialog.findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Clicks a check box of the plan dialog on its box: a click past the end of its text
    // misses it, as it misses for a user.
    static void tick(PlanDialog& dialog, const char* name) {
        auto* box = planControl<QCheckBox>(dialog, name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }

    // The transfer's report, its time taken read as "T".
    static QString reportText(const MessageRequest& report) {
        return QString(report.text)
            .replace(QRegularExpression("[0-9]+:[0-9]{2}(:[0-9]{2})? で"), "T で");
    }
    // Outlives the window, whose transfer may still be using it when a test fails.
    HeldCopy held;
};

TEST_F(TForm1TransferTest, CopiesEveryListedFileIntoThePickedFolderWithProgress) {
    const std::string a = temp.write("src/a.mp3", "A");
    const std::string b = temp.write("src/b.mp3", "B");
    const std::string c = temp.write("src/c.mp3", "C");
    const std::string target = temp.makeFolder("target");
    fill({a, "#EXTINF:1,not a file", b, c});
    watchProgress();
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(transferEnds());

    EXPECT_EQ(browserCaptions, std::vector<std::string>{"転送先を選択してください"});
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_TRUE(plans[0].summary.startsWith(
        QString::fromStdString("3 個のファイル (3 バイト) を " + target + " にコピーします。\n")))
        << plans[0].summary.toStdString();
    EXPECT_EQ(plans[0].problems, "");
    EXPECT_TRUE(plans[0].mayCopy);
    const QString copying = "ファイルをコピーしています";
    EXPECT_EQ(steps, (std::vector<Step>{{33, copying, Qt::BusyCursor},
                                        {66, copying, Qt::BusyCursor},
                                        {100, copying, Qt::BusyCursor},
                                        {0, "Kandrel", Qt::ArrowCursor}}));
    EXPECT_EQ(readBytes(target + "/a.mp3") + readBytes(target + "/b.mp3") +
                  readBytes(target + "/c.mp3"),
              "ABC");
    // Everything copied is said too, and that it is on the device.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "情報");
    EXPECT_EQ(reportText(boxes.shown[0]),
              "3 バイト を T でコピーしました。\n転送先への書き込みは終わっています。\n"
              "3 個をコピー、0 個は既にあり、0 個は失敗しました");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(TForm1TransferTest, TheBarMovesWithEachFileForAnyCount) {
    const std::string target = temp.makeFolder("target");
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i)
        files.push_back(temp.write("src/" + std::to_string(i) + ".mp3"));
    fill(files);
    watchProgress();
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(transferEnds());
    std::vector<int> values;
    for (const Step& step : steps)
        values.push_back(step.value);
    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 1); // 100 x i / 200 after each file i
    expected.push_back(0);
    EXPECT_EQ(values, expected);
}

TEST_F(TForm1TransferTest, TheWindowAnswersAndKeepsItsListWhileAFileIsCopied) {
    const std::string a = temp.write("src/a.mp3", "A");
    const std::string b = temp.write("src/b.mp3", "B");
    const std::string c = temp.write("src/c.mp3", "C");
    const std::string target = temp.makeFolder("target");
    fill({a, b, c});
    held.holdAt(b);
    form->setFileCopy(held.copy());
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.isHeld(); }));

    // After the first file of three, with the second one under way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui().ProgressBar1->value() == 33; }));
    EXPECT_EQ(form->windowTitle(), "ファイルをコピーしています");
    EXPECT_EQ(form->cursor().shape(), Qt::BusyCursor);
    // Nothing changes the list: its commands wait, drops are refused.
    expectAnswersWithCommandsWaiting(ui().ProgressBar1);
    EXPECT_FALSE(drop({temp.write("dropped.mp3")}));
    EXPECT_EQ(entries(), (std::vector<std::string>{a, b, c}));
    // What the copy works on is the list as it stood when the folder was confirmed.
    ui().FIListBox1->items().clear();

    held.release();
    ASSERT_TRUE(transferEnds());
    EXPECT_EQ(readBytes(target + "/a.mp3") + readBytes(target + "/b.mp3") +
                  readBytes(target + "/c.mp3"),
              "ABC");
    EXPECT_TRUE(ui().BitBtn5->isEnabled());
    EXPECT_TRUE(drop({temp / "dropped.mp3"}));
    EXPECT_EQ(boxes.shown.size(), 1u) << "the report";
}

TEST_F(TForm1TransferTest, EscapeOrClosingStopsAtTheFileBeingCopiedThenReports) {
    for (const bool closing : {false, true}) {
        const std::string target = temp.makeFolder(closing ? "closing" : "escape");
        fill({temp.write("src/1.mp3", "1"), temp.write("src/2.mp3", "2"),
              temp.write("src/3.mp3", "3")});
        held.holdAt(temp / "src/2.mp3");
        form->setFileCopy(held.copy());
        ASSERT_TRUE(startTransfer(target));
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.isHeld(); }));
        if (closing) {
            EXPECT_FALSE(form->close()) << "the window waits for the copy to stop";
        } else {
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            QTest::keyClick(form, Qt::Key_Escape);
        }
        ASSERT_TRUE(transferEnds());

        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "情報");
        EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Information);
        EXPECT_EQ(reportText(boxes.shown[0]),
                  "転送を中止しました。\n"
                  "1 バイト を T でコピーしました。\n転送先への書き込みは終わっています。\n"
                  "1 個をコピー、0 個は既にあり、0 個は失敗し、2 個はコピーしていません");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target),
                                std::filesystem::directory_iterator()),
                  1)
            << "the second file's partial copy is removed";
        EXPECT_EQ(readBytes(target + "/1.mp3"), "1");
        if (closing) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); })) << "closed after it";
        } else {
            EXPECT_EQ(form->windowTitle(), "Kandrel");
            EXPECT_EQ(ui().ProgressBar1->value(), 0);
            click(ui().BitBtn5);
            boxes.shown.clear();
        }
    }
}

TEST_F(TForm1TransferTest, FilesAlreadyThereAndFailuresAreReportedTheFirstTwentyNamed) {
    const std::string target = temp.makeFolder("target");
    temp.write("target/there.mp3", "old");
    fill({temp.write("src/there.mp3", "new"), temp.write("src/new.mp3", "new")});
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(transferEnds());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "情報");
    EXPECT_EQ(reportText(boxes.shown[0]),
              "3 バイト を T でコピーしました。\n転送先への書き込みは終わっています。\n"
              "1 個をコピー、1 個は既にあり、0 個は失敗しました");
    EXPECT_EQ(readBytes(target + "/there.mp3"), "old");

    click(ui().BitBtn5);
    boxes.shown.clear();
    QString named;
    for (int i = 1; i <= 22; ++i) {
        const std::string name = "missing " + std::to_string(i) + ".mp3";
        fill({temp / name});
        if (i <= 20)
            named += QString::fromStdString("\n" + name + ": ファイルが見つかりません");
    }
    fill({temp.makeFolder("a folder")});
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(transferEnds());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "警告");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(reportText(boxes.shown[0]),
              "0 バイト を T でコピーしました。\n転送先への書き込みは終わっています。\n"
              "0 個をコピー、0 個は既にあり、23 個は失敗しました\n" +
                  named + "\n...");
}

TEST_F(TForm1TransferTest, AFolderThatGoesAwayStopsTheTransferWithItsCause) {
    // As a stick pulled out mid-copy leaves its mount point: the path names another folder.
    const std::string target = temp.makeFolder("stick");
    fill(
        {temp.write("src/1.mp3", "1"), temp.write("src/2.mp3", "2"), temp.write("src/3.mp3", "3")});
    held.holdAt(temp / "src/2.mp3");
    form->setFileCopy(held.copy());
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.isHeld(); }));
    std::filesystem::rename(target, temp / "pulled out");
    temp.makeFolder("stick");
    held.release();
    ASSERT_TRUE(transferEnds());

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "警告");
    EXPECT_EQ(reportText(boxes.shown[0]),
              "転送を中止しました: コピー先のフォルダはもうありません (2.mp3 "
              "をコピーした後でなくなりました)\n"
              "2 バイト を T でコピーしました。\n"
              "2 個をコピー、0 個は既にあり、0 個は失敗し、1 個はコピーしていません");
    EXPECT_TRUE(std::filesystem::is_empty(target)) << "nothing in the folder that took its place";
    EXPECT_EQ(readBytes(temp / "pulled out/1.mp3"), "1");
    EXPECT_EQ(readBytes(temp / "pulled out/2.mp3"), "2");
}

TEST_F(TForm1TransferTest, ABareNameIsCopiedFromTheCurrentFolder) {
    temp.write("lists/bare.wav", "bare");
    const std::string target = temp.makeFolder("target");
    fill({"bare.wav"});
    bool ended = false;
    {
        const CurrentFolderScope inLists(temp / "lists");
        ended = startTransfer(target) && transferEnds();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(readBytes(target + "/bare.wav"), "bare");
}

TEST_F(TForm1TransferTest, ThePlanDialogNamesCollisionsAndCopiesAsTheUserChose) {
    const std::string a = temp.write("rock/track.mp3", "rock");
    const std::string b = temp.write("jazz/track.mp3", "jazz");
    const std::string c = temp.write("jazz/曲.mp3", "song");
    const std::string target = temp.makeFolder("target");
    fill({a, b, c});
    // Numbered, with the list written into the folder in Shift_JIS under `listName`.
    const auto copyNumberedWithList = [](PlanDialog& dialog, const QString& listName) {
        tick(dialog, "number");
        ASSERT_TRUE(planned(dialog));
        tick(dialog, "writeList");
        auto* name = planControl<QLineEdit>(dialog, "listName");
        ASSERT_TRUE(name->isEnabled());
        EXPECT_EQ(name->text(), "playlist.m3u");
        name->clear();
        QTest::keyClicks(name, listName);
        planControl<QComboBox>(dialog, "listEncoding")->setCurrentText("Shift_JIS");
        tick(dialog, "verify");
        QTest::mouseClick(planControl<QPushButton>(dialog, "copy"), Qt::LeftButton);
    };
    inPlan = [&](PlanDialog& dialog) {
        EXPECT_TRUE(dialog.problems().contains("track.mp3: "));
        EXPECT_TRUE(dialog.summary().startsWith("2 個のファイル"))
            << dialog.summary().toStdString();
        // Numbering ends the collision: all three go.
        tick(dialog, "number");
        EXPECT_FALSE(planControl<QPushButton>(dialog, "copy")->isEnabled()) << "while planned";
        ASSERT_TRUE(planned(dialog));
        EXPECT_TRUE(dialog.summary().startsWith("3 個のファイル"))
            << dialog.summary().toStdString();
        tick(dialog, "number");
        ASSERT_TRUE(planned(dialog));
        copyNumberedWithList(dialog, "car.m3u");
    };
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(transferEnds());

    EXPECT_EQ(namesIn(target), (std::vector<std::string>{"001 track.mp3", "002 track.mp3",
                                                         "003 曲.mp3", "car.m3u"}));
    EXPECT_EQ(readBytes(target + "/002 track.mp3"), "jazz");
    const std::string inShiftJis = "001 track.mp3\r\n002 track.mp3\r\n003 \x8b\xc8.mp3\r\n";
    EXPECT_EQ(readBytes(target + "/car.m3u"), inShiftJis);
    // The report tells what reading back found, and names each file under its new name.
    ASSERT_FALSE(boxes.shown.empty());
    const MessageRequest& report = boxes.shown.back();
    EXPECT_TRUE(report.text.contains("\n読み戻して確かめました: 3 個すべて同じです\n"))
        << report.text.toStdString();
    EXPECT_TRUE(report.text.contains("\n名前を変えてコピーしたファイル: 3 個"))
        << report.text.toStdString();
    EXPECT_EQ(report.details, QString::fromStdString(a + " → 001 track.mp3\n" + b +
                                                     " → 002 track.mp3\n" + c + " → 003 曲.mp3"));

    // Again, the copies already there: an .m3u8 list is UTF-8 whatever form was chosen.
    inPlan = [&](PlanDialog& dialog) { copyNumberedWithList(dialog, "car.m3u8"); };
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(transferEnds());
    EXPECT_EQ(readBytes(target + "/car.m3u"), inShiftJis);
    EXPECT_EQ(readBytes(target + "/car.m3u8"), "001 track.mp3\r\n002 track.mp3\r\n003 曲.mp3\r\n");
}

TEST_F(TForm1TransferTest, ThePlanNamesTwentyProblemsThenDotsAndTheStickThatIsTooSmall) {
    TestMount stick(temp.makeFolder("stick"));
    if (!stick.mountFat(temp / "stick.img", 2))
        GTEST_SKIP() << stick.whyNot();
    std::vector<std::string> files;
    for (int i = 0; i < 22; ++i)
        files.push_back(temp.write("src/" + std::to_string(i) + "?.mp3", "x"));
    files.push_back(temp.write("src/big.mp3", std::string(3 << 20, 'b')));
    fill(files);
    inPlan = [](PlanDialog& dialog) {
        const QStringList lines = dialog.problems().split('\n');
        ASSERT_EQ(lines.size(), 22); // a heading, twenty files and the dots
        EXPECT_EQ(lines[1], "0?.mp3: 転送先で使えない文字を含んでいます");
        EXPECT_EQ(lines.back(), "...");
        EXPECT_TRUE(dialog.summary().contains("空きが足りません: "))
            << dialog.summary().toStdString();
        EXPECT_FALSE(planControl<QPushButton>(dialog, "copy")->isEnabled());
        // Leaving the files of unusable names out still leaves too little room.
        QTest::mouseClick(planControl<QRadioButton>(dialog, "skip"), Qt::LeftButton);
        ASSERT_TRUE(planned(dialog));
        EXPECT_TRUE(dialog.summary().contains("コピーしないファイル: 22"));
        EXPECT_FALSE(planControl<QPushButton>(dialog, "copy")->isEnabled());
    };
    ASSERT_TRUE(startTransfer(stick.folder()));
    ASSERT_TRUE(transferEnds());
    EXPECT_TRUE(namesIn(stick.folder()).empty());
}

// fusefat takes the write-out without writing its image: the report does not say that the
// copies are on the device, and asks for the stick to be unmounted first.
TEST_F(TForm1TransferTest, AStickThatCannotConfirmTheWriteOutIsToBeUnmountedFirst) {
    TestMount stick(temp.makeFolder("stick"));
    if (!stick.mountFat(temp / "stick.img", 2))
        GTEST_SKIP() << stick.whyNot();
    fill({temp.write("src/song.mp3", "song")});
    ASSERT_TRUE(startTransfer(stick.folder()));
    ASSERT_TRUE(transferEnds());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(
        reportText(boxes.shown[0]),
        "4 バイト を T でコピーしました。\nファイルシステム fuse.fusefat はデバイスへの書き込みを"
        "確かめられません。取り外す前にアンマウントしてください\n"
        "1 個をコピー、0 個は既にあり、0 個は失敗しました");
}

TEST_F(TForm1TransferTest, ThePlanOfAStickThatTellsNoFreeSpaceSaysSo) {
    // fusefat tells no blocks of a FAT32 file system, so none free either.
    const std::string image = temp.write("fat32.img");
    std::filesystem::resize_file(image, 40 << 20);
    TestMount stick(temp.makeFolder("stick"));
    if (runProcess({"mkfs.fat", "-F", "32", image}).exitStatus != 0 || !stick.mountFatImage(image))
        GTEST_SKIP() << "no FAT32 stick: " << stick.whyNot();
    fill({temp.write("src/song.mp3", "song")});
    inPlan = [](PlanDialog& dialog) {
        EXPECT_TRUE(dialog.summary().endsWith("\n空き容量は分かりません"))
            << dialog.summary().toStdString();
        EXPECT_TRUE(planControl<QPushButton>(dialog, "copy")->isEnabled());
        dialog.reject();
    };
    ASSERT_TRUE(startTransfer(stick.folder()));
    ASSERT_TRUE(transferEnds());
    EXPECT_TRUE(namesIn(stick.folder()).empty());
}

// A hidden temporary copy that a killed run left is removed before the plan, or named there
// when the file system refuses its removal.
TEST_F(TForm1TransferTest, ThePlanNamesTheLeftoversItCouldNotRemove) {
    TestMount stick(temp.makeFolder("stick"));
    if (!stick.mountTmpfs("size=1m"))
        GTEST_SKIP() << stick.whyNot();
    const std::string leftover = ".kandrel-99999-" + std::to_string(std::time(nullptr)) + "-1";
    temp.write("stick/" + leftover, "part of a copy");
    ASSERT_EQ(::mount(nullptr, stick.folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
              0);
    fill({temp.write("src/song.mp3", "song")});
    inPlan = [](PlanDialog& dialog) {
        EXPECT_TRUE(dialog.summary().endsWith(
            "\n止められたコピーが残した一時ファイルを 1 個消せませんでした"))
            << dialog.summary().toStdString();
        dialog.reject();
    };
    ASSERT_TRUE(startTransfer(stick.folder()));
    ASSERT_TRUE(transferEnds());
    EXPECT_EQ(namesIn(stick.folder()), std::vector<std::string>{leftover});
}

// A stick whose server stops once it is picked, as a network share that stopped answering:
// the window paints and answers while the folder is looked at, Escape gives the transfer up,
// and the window closes; what the folder tells later reaches no transfer.
TEST_F(TForm1TransferTest, AFolderThatDoesNotAnswerHoldsNeitherTheWindowNorItsClosing) {
    TestMount stick(temp.makeFolder("stick"));
    if (!stick.mountFat(temp / "stick.img"))
        GTEST_SKIP() << stick.whyNot();
    fill({temp.write("a.mp3", "A")});
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "escape");
        std::optional<StoppedServer> server;
        form->FolderDialog1->OnClose = [&](QObject*) { server.emplace(temp / "stick.img"); };
        ASSERT_TRUE(startTransfer(stick.folder()));
        ASSERT_TRUE(server && server->stopped());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return form->windowTitle() == "転送先を調べています…"; }));
        EXPECT_NE(form->cursor().shape(), Qt::BusyCursor);
        expectAnswersWithCommandsWaiting(ui().ProgressBar1);
        if (closing) {
            EXPECT_TRUE(form->close());
            EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
            server->goOn();
            break;
        }
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_FALSE(form->isTransferring());
        EXPECT_EQ(form->windowTitle(), "Kandrel");
        EXPECT_TRUE(ui().BitBtn7->isEnabled());
        server->goOn();
    }
    EXPECT_TRUE(plans.empty());
    EXPECT_TRUE(namesIn(stick.folder()).empty());
}

// Numbering ticked in the plan of 200,000 entries (one file, whose name they all take) is
// planned again on the transfer's thread: the stick's server is stopped meanwhile, so a plan
// made on the window's thread would hold it up until the server goes on. The window and the
// dialog paint and their event loop turns while the plan waits; the plan shows once it is in,
// and Escape meanwhile gives the transfer up at once.
TEST_F(TForm1TransferTest, PlanningALongListAgainLeavesTheWindowPainting) {
    TestMount stick(temp.makeFolder("stick"));
    if (!stick.mountFat(temp / "stick.img"))
        GTEST_SKIP() << stick.whyNot();
    fill(std::vector<std::string>(200'000, temp.write("src/song.mp3", "x")));
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape while planned again" : "planned again");
        inPlan = [&](PlanDialog& dialog) {
            EXPECT_TRUE(dialog.summary().contains("コピーしないファイル: 199999"))
                << dialog.summary().toStdString();
            {
                const StoppedServer server(temp / "stick.img");
                ASSERT_TRUE(server.stopped());
                tick(dialog, "number");
                int ticks = 0;
                QTimer timer;
                QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
                timer.start(1);
                EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }));
                EXPECT_TRUE(paints(&dialog));
                EXPECT_TRUE(paints(ui().FIListBox1));
                EXPECT_TRUE(dialog.isPlanning());
                EXPECT_FALSE(planControl<QPushButton>(dialog, "copy")->isEnabled());
                if (escape) {
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                    EXPECT_FALSE(form->isTransferring());
                    EXPECT_TRUE(ui().BitBtn7->isEnabled());
                    return;
                }
            }
            ASSERT_TRUE(planned(dialog));
            EXPECT_TRUE(dialog.summary().startsWith("200000 個のファイル"))
                << dialog.summary().toStdString();
            dialog.reject();
        };
        ASSERT_TRUE(startTransfer(stick.folder()));
        ASSERT_TRUE(transferEnds());
    }
    EXPECT_EQ(plans.size(), 2u);
    EXPECT_TRUE(boxes.shown.empty()) << "no report of a transfer that did not start";
    EXPECT_TRUE(namesIn(stick.folder()).empty());
}

TEST_F(TForm1TransferTest, CancellingThePlanCopiesNothing) {
    fill({temp.write("a.mp3", "A")});
    const std::string target = temp.makeFolder("target");
    // Nothing is copied while the user reads the plan.
    QString captionInPlan;
    Qt::CursorShape cursorInPlan = Qt::BusyCursor;
    inPlan = [&](PlanDialog& dialog) {
        captionInPlan = form->windowTitle();
        cursorInPlan = form->cursor().shape();
        QTest::mouseClick(planControl<QPushButton>(dialog, "cancel"), Qt::LeftButton);
    };
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(transferEnds());
    EXPECT_EQ(captionInPlan, "Kandrel");
    EXPECT_EQ(cursorInPlan, Qt::ArrowCursor);
    EXPECT_EQ(form->windowTitle(), "Kandrel");
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(namesIn(target).empty());
    EXPECT_TRUE(boxes.shown.empty()) << "no report of a transfer that did not start";
}

// The list last dropped was a PLS list: the list written into the folder is proposed as an
// M3U list of that name, and M3U lines are never written under a PLS or XSPF name.
TEST_F(TForm1TransferTest, TheListOnTheDeviceIsNeverWrittenUnderAPlsName) {
    const std::string song = temp.write("src/a.mp3", "A");
    ASSERT_TRUE(drop({temp.write("src/p3.pls", "[playlist]\nFile1=a.mp3\n")}));
    const std::string target = temp.makeFolder("target");
    const std::string kept = temp.write("target/p3.pls", "[playlist]\nFile1=x.mp3\n");
    QString proposed;
    bool openAfterRefusal = false;
    inPlan = [&](PlanDialog& dialog) {
        tick(dialog, "writeList");
        auto* name = planControl<QLineEdit>(dialog, "listName");
        proposed = name->text();
        name->setText("p3.pls");
        QTest::mouseClick(planControl<QPushButton>(dialog, "copy"), Qt::LeftButton);
        openAfterRefusal = dialog.isVisible();
        name->setText(proposed);
        QTest::mouseClick(planControl<QPushButton>(dialog, "copy"), Qt::LeftButton);
    };
    ASSERT_TRUE(startTransfer(target));
    ASSERT_TRUE(transferEnds());
    EXPECT_EQ(proposed, "p3.m3u");
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(boxes.shown.size(), 2u) << "the refusal, then the report";
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("p3.pls は PLS か XSPF のリストの名前です"))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(readBytes(kept), "[playlist]\nFile1=x.mp3\n");
    EXPECT_EQ(readBytes(target + "/p3.m3u"), "a.mp3\r\n");
}

TEST_F(TForm1TransferTest, CancellingOrAnEmptyListCopiesNothing) {
    fill({temp.write("a.mp3")});
    pickFolder(std::nullopt);
    watchProgress();
    click(ui().BitBtn7);
    EXPECT_EQ(browserCaptions.size(), 1u);
    EXPECT_FALSE(form->isTransferring());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(form->windowTitle(), "Kandrel");

    click(ui().BitBtn5);
    EXPECT_FALSE(startTransfer(temp.makeFolder("target")));
    EXPECT_EQ(browserCaptions.size(), 2u); // the browser shows all the same
    EXPECT_TRUE(steps.empty());
}

} // namespace

namespace {

// The width a caption has: beside a button's glyph, or beside a check box's box.
int captionRoom(QAbstractButton& button) {
    if (auto* box = qobject_cast<QCheckBox*>(&button)) {
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    if (auto* glyphButton = qobject_cast<GlyphButton*>(&button))
        return glyphButton->captionRect().width();
    return button.width() - button.iconSize().width();
}

// Whether a caption shows whole: what it draws, up to its last visible character, fits.
bool captionFits(QAbstractButton& button) {
    QString drawn = button.text();
    while (!drawn.isEmpty() && drawn.back().isSpace())
        drawn.chop(1);
    return button.fontMetrics().horizontalAdvance(drawn) <= captionRoom(button);
}

// Whether `text` holds kana, kanji or full-width forms.
bool isJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
               (u >= 0xFF00 && u <= 0xFFEF);
    });
}

// The window made under a locale, with the program's translations for it, as main does.
class TForm1LanguageTest : public testing::Test {
protected:
    struct Text {
        QString japanese, english;
    };

    // Runs `check` on a window made under each locale, with the language it chose.
    void underEachLocale(const std::function<void(TForm1&, bool english)>& check) {
        for (const char* locale : {"C", "POSIX", "ja_JP.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}) {
            SCOPED_TRACE(locale);
            const ScopedLocale scoped(locale, std::nullopt, std::nullopt);
            const Translations translations(userLanguage());
            TForm1 form;
            form.setAttribute(Qt::WA_DeleteOnClose, false);
            form.show();
            check(form, std::string_view(locale).starts_with("en") ||
                            std::string_view(locale).starts_with("de"));
        }
    }

    MessageStandIn boxes;
    TempFolder temp;
};

TEST_F(TForm1LanguageTest, EveryTextInTheLocalesLanguage) {
    underEachLocale([&](TForm1& form, bool english) {
        Ui::TForm1& ui = form.controls();
        const auto pick = [english](const Text& text) {
            return english ? text.english : text.japanese;
        };
        // "UNICODE" names the form in either language.
        QStringList texts = {ui.Label1->text(),
                             QString::fromStdString(form.FolderDialog1->Caption()),
                             QString::fromStdString(form.SaveDialog1.Filter)};
        for (int i = 0; i < ui.masklist->count(); ++i)
            texts.append(ui.masklist->itemText(i));
        for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
            for (const QString& text : {button->text(), button->toolTip()}) {
                if (!text.isEmpty() && text != "UNICODE")
                    texts.append(text);
            }
        }
        for (const QString& text : texts)
            EXPECT_EQ(isJapanese(text), !english) << text.toStdString();
        EXPECT_EQ(ui.masklist->currentText(), ui.masklist->itemText(0));
        showCountOf(ui, 1000000);
        EXPECT_EQ(ui.Label1->text(), pick({"リスト 1000000", "Entries: 1000000"}));
        EXPECT_TRUE(showsWhole(*ui.Label1));
        showCountOf(ui, 0);
        EXPECT_EQ(form.windowTitle(), "Kandrel");

        // The texts of the list, the commands and their errors.
        boxes.shown.clear();
        const std::string gone = temp / "gone.m3u";
        const auto takeIn = [&](const std::vector<std::string>& paths) {
            form.WMDropFiles(paths);
            return QTest::qWaitFor([&] { return !form.isTakingIn(); });
        };
        ASSERT_TRUE(takeIn({temp.makeFolder("empty")}));
        EXPECT_EQ(ui.Label1->text(), pick({"リスト 0", "Entries: 0"}));
        EXPECT_EQ(ui.masklist->toolTip(), pick({"リストする拡張子を制限できます。",
                                                "Limits the extensions that are listed."}));
        ASSERT_TRUE(takeIn({gone}));
        ASSERT_TRUE(takeIn({temp.write("zero.m3u", "a\r\n\0b"s)}));
        QTest::mouseClick(ui.Button5, Qt::LeftButton);
        EXPECT_EQ(ui.Button5->text(), pick({" 指定順 ", "As given"}));
        // An existing file, then a cancel: declining to replace it opens the dialog again.
        SaveDialog::setStandIn([&, asked = false](const SaveDialog&) mutable {
            return std::exchange(asked, true) ? std::nullopt : std::optional(temp.write("old.m3u"));
        });
        form.Button4Click();
        SaveDialog::setStandIn(nullptr);
        ASSERT_EQ(boxes.shown.size(), 4u);
        EXPECT_EQ(boxes.shown[0].text.toStdString(), english
                                                         ? "Cannot open file " + gone + "."
                                                         : "ファイル " + gone + " は開けません.");
        EXPECT_EQ(boxes.shown[1].text,
                  pick({"次のリストファイルは一部を読めませんでした。読めた項目は加えました。\n"
                        "\nzero.m3u: 2 行目にゼロのバイトがあり、そこから後は読んでいません",
                        "Parts of these list files could not be read; what could be read was "
                        "added.\n\nzero.m3u: line 2 holds a zero byte; the rest of the file was "
                        "not read"}));
        EXPECT_EQ(boxes.shown[2].text.toStdString(),
                  (english
                       ? "The files of entries of these list files are not there; the entries "
                         "were added.\nzero.m3u: entries whose file is not there: 1\n    " +
                             temp / "a" +
                             "\n\nTheir relative lines can be read again from another "
                             "folder."
                       : "次のリストファイルの項目のファイルがありません。項目は加えてあります。"
                         "\nzero.m3u: 1 個の項目はファイルがありません\n    " +
                             temp / "a" + "\n\n相対パスの行は、別のフォルダから読み直せます。"));
        EXPECT_EQ(
            boxes.shown[2].buttons,
            QStringList(
                {pick({"フォルダを選んで読み直す(&F)...", "Read Again from a &Folder..."}), "OK"}));
        EXPECT_EQ(boxes.shown[3].title, pick({"確認", "Confirm"}));
        EXPECT_EQ(boxes.shown[3].text, pick({"同名のファイルが存在します。\n上書きしますか？",
                                             "A file of this name exists.\nReplace it?"}));
        EXPECT_EQ(boxes.shown[3].buttons,
                  QStringList({pick({"はい(&Y)", "&Yes"}), pick({"いいえ(&N)", "&No"})}));

        // Escape in a drop, with another waiting.
        boxes.shown.clear();
        static int drops = 0;
        HeldWalk held(form, temp.makeFolder("held " + std::to_string(++drops)));
        form.WMDropFiles({held.path()});
        form.WMDropFiles({temp.makeFolder("empty")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.isHeld(); }));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_Escape);
        held.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isTakingIn(); }));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  pick({"取り込みを中止しました。見つかった項目は加えてあります: 2\n"
                        "待っていたドロップは取り込んでいません: 1",
                        "The drop was stopped. The entries it had found were added: 2\n"
                        "Drops that were waiting were not taken in: 1"}));
    });
}

// At the window's size, in either language, and the sort button in either mode.
TEST_F(TForm1LanguageTest, EveryCaptionShowsWhole) {
    underEachLocale([&](TForm1& form, bool) {
        const QList<QAbstractButton*> buttons = form.findChildren<QAbstractButton*>();
        ASSERT_GE(buttons.size(), 11);
        for (int mode = 0; mode < 2; ++mode) {
            for (QAbstractButton* button : buttons)
                EXPECT_TRUE(captionFits(*button)) << button->text().toStdString();
            QTest::mouseClick(form.controls().Button5, Qt::LeftButton);
        }
        EXPECT_TRUE(showsWhole(*form.controls().Label1));
    });
}

// Qt's own dialogs, the save dialog among them, speak the window's language.
TEST_F(TForm1LanguageTest, QtsDialogsFollow) {
    const QString shipped = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm";
    if (!QFile::exists(shipped))
        GTEST_SKIP() << "Qt's Japanese translation is not installed: " << shipped.toStdString();
    underEachLocale([&](TForm1&, bool english) {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
        ASSERT_TRUE(lookIn);
        if (english)
            EXPECT_EQ(lookIn->text(), "Look in:");
        else
            EXPECT_EQ(lookIn->text(), QCoreApplication::translate("QFileDialog", "Look in:"));
        EXPECT_EQ(lookIn->text() == "Look in:", english);
    });
}

} // namespace
