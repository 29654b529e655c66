#pragma once

#include "app/BackgroundTransfer.h"
#include "components/FolderDialog.h"
#include "gui/SaveDialog.h"
#include "gui/WaitCursor.h"
#include "list/ListEditor.h"

#include <memory>
#include <string>
#include <vector>

#include <QRect>
#include <QWidget>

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
    // Takes in the dropped paths, in order, and brings the window up to date.
    void WMDropFiles(const std::vector<std::string>& paths);

    Ui::TForm1& controls() { return *ui; }
    ListEditor& editor() { return *editor_; }
    // Copies each file of a transfer: copyIntoFolder, unless a test stands in for it.
    void setFileCopy(FileCopy copy) { fileCopy_ = std::move(copy); }
    bool isTransferring() const { return transfer_ != nullptr; }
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
    bool confirmOverwrite();
    // While a transfer runs, nothing changes the list: its commands and drops wait.
    void showTransferring(bool transferring);
    void confirmPlan(std::shared_ptr<TransferPlan> plan);
    std::string proposedListName() const;
    void finishTransfer(const TransferReport& report);
    void endTransfer();
    ListEncoding saveEncoding() const;
    // Names the entries that a save left out of the file, in one message.
    void reportLeftOut(const std::vector<ListEditor::LeftOutEntry>& leftOut);
    // Tells what the drop's list files could not give, in one message, and forgets it.
    void reportListFaults();
    // The scroll extent and count label, which follow the list.
    void refreshAfterDrop();
    int horizontalExtent() const;

    std::unique_ptr<Ui::TForm1> ui;
    std::unique_ptr<ListEditor> editor_;
    WaitCursor waitCursor_;
    FileCopy fileCopy_ = copyIntoFolder;
    std::unique_ptr<BackgroundTransfer> transfer_;
    // What the list files of the drop under way could not give, with their paths.
    std::vector<std::pair<std::string, ListFault>> listFaults_;
    QShortcut* stopTransfer_ = nullptr;
    bool closeAfterTransfer_ = false;
    // Where the count label was designed to be.
    QRect countPlace_;
};
