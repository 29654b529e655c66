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

    void FormShow();
    void FormClose();
    void CheckBox1Click();
    void Button7Click();
    void Button5Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button6Click();
    void Button4Click();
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
    void finishTransfer(const TransferReport& report);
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
