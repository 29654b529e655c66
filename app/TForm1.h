#pragma once

#include "app/BackgroundIntake.h"
#include "app/BackgroundTransfer.h"
#include "components/FolderDialog.h"
#include "gui/SaveDialog.h"
#include "list/ListEditor.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

class FilterBoxCheck;
class PlanDialog;
class QShortcut;

namespace Ui {
class TForm1;
}

// The main window: the file list with its filter, the buttons that edit, save and copy
// it, and the drop of files, folders and list files from the desktop.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds the window whole: its controls, then FormCreate.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The handlers keep the names the form gave them; the control that runs each is named.
    // Shown (showEvent): takes drops from now on.
    void FormShow();
    // Closed (closeEvent): lets go of the last list file's lines and the filter's masks.
    void FormClose();
    // "拡張子表示" (CheckBox1): shows or hides the entries' extensions.
    void CheckBox1Click();
    // "終了" (BitBtn8): closes the window.
    void Button7Click();
    // "名前順"/"指定順" (Button5): turns sorted mode on or off.
    void Button5Click();
    // "上に" (BitBtn2): moves the selected entry up.
    void Button1Click();
    // "下に" (BitBtn3): moves the selected entry down.
    void Button2Click();
    // "削除" (BitBtn4, and the Delete key in the list): deletes the selected entry.
    void Button3Click();
    // "クリア" (BitBtn5): deletes every entry.
    void Button6Click();
    // "保存" (BitBtn6): saves the list through the save dialog.
    void Button4Click();
    // "転送" (BitBtn7): copies the listed files into a folder chosen in the folder dialog.
    void Button8Click();
    // Fixes the filter, then takes in the dropped paths, in order, on a thread of their own:
    // the list and its count follow as entries come, and the window is brought up to date at
    // the end. A drop that comes meanwhile waits for the one before it.
    void WMDropFiles(const std::vector<std::string>& paths);

    Ui::TForm1& controls() { return *ui; }
    ListEditor& editor() { return *editor_; }
    // Copies each file of a transfer: copyIntoFolder, unless a test stands in for it.
    void setFileCopy(FileCopy copy) { fileCopy_ = std::move(copy); }
    bool isTransferring() const { return transfer_ != nullptr; }
    bool isTakingIn() const { return intake_ != nullptr; }
    SaveDialog SaveDialog1;
    TFolderDialog* FolderDialog1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void setUpControls();
    void fitCaptions();
    void connectCommands();
    void forgetFilterChoice();
    // Runs a command as the handler of its control's event.
    void handle(void (TForm1::*command)());
    // The sort button tells whether the list is kept sorted.
    void showSortMode();
    void showCount();
    void showCount(int count);
    bool confirmOverwrite();
    // While a transfer runs, nothing changes the list: its commands and drops wait.
    void showTransferring(bool transferring);
    void askPlan(const PlanQuestion& question, BackgroundTransfer::Answer answer);
    std::string proposedListName() const;
    void showPhase(TransferPhase phase);
    void showProgress(const TransferProgress& progress);
    void finishTransfer(const TransferReport& report);
    void endTransfer();
    ListEncoding saveEncoding() const;
    // Why the list cannot be saved under `path` as chosen; nothing when it can.
    std::optional<std::string> saveFault(const std::string& path) const;
    // Names the entries that a save left out of the file, in one message.
    void reportLeftOut(const std::vector<ListEditor::LeftOutEntry>& leftOut);
    // Tells what a drop's list files could not give, in one message.
    void reportListFaults(const std::vector<std::pair<std::string, ListFault>>& faults);
    // Names the entries of a drop's list files whose files are not there, in one message, which
    // offers to read their relative lines from another folder: gives the folder chosen.
    std::optional<std::string>
    reportMissingFiles(const std::vector<std::pair<std::string, MissingFiles>>& missing);
    // The commands that change the list, save it or copy its files.
    std::vector<QWidget*> listCommands() const;
    // Takes in the drop that waits first.
    void startIntake();
    // While a drop is taken in, the list changes only by what it finds: the commands wait,
    // and Escape stops it.
    void showTakingIn(bool takingIn);
    void takeFound(const StringList& entries, int count);
    void finishIntake(BackgroundIntake::Outcome& outcome,
                      const std::optional<std::string>& lastPath);
    // Tells that Escape stopped the intake, keeping `kept` entries, and the drops that
    // waited behind it were not taken in.
    void reportStop(int kept, std::size_t dropsLeft);
    // The scroll extent, for the widest name of the list, and the count label.
    void refreshAfterDrop(int widestName);

    std::unique_ptr<Ui::TForm1> ui;
    std::unique_ptr<ListEditor> editor_;
    FilterBoxCheck* filterCheck_ = nullptr;
    FileCopy fileCopy_ = copyIntoFolder;
    std::unique_ptr<BackgroundTransfer> transfer_;
    // While the user reads the plan of the transfer.
    QPointer<PlanDialog> planDialog_;
    // Drops not yet taken in, each with the filter that it was dropped under.
    std::deque<BackgroundIntake::Drop> waitingDrops_;
    std::unique_ptr<BackgroundIntake> intake_;
    // The drop under way, to be taken in again with its list files read from another folder.
    BackgroundIntake::Drop intakeDrop_;
    // The count when the intake under way started.
    int countBeforeIntake_ = 0;
    QShortcut* stopIntake_ = nullptr;
    QShortcut* stopTransfer_ = nullptr;
    bool closeAfterTransfer_ = false;
    // Where the count label was designed to be.
    QRect countPlace_;
};
