#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class FolderRootsModel;
class QAbstractFileIconProvider;
class FolderTreeModel;
class QFileSystemModel;
class QIcon;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;

class FolderBrowser;

// What a browse request may ask for, with the values the shell's folder browser gives them.
// Computer, printer, domain and ancestors name places a Linux file system does not have:
// the browser accepts them and they change nothing.
namespace BrowseFlags {
constexpr unsigned returnOnlyFSDirs = 0x0001; // OK and the result only for an existing folder
constexpr unsigned dontGoBelowDomain = 0x0002;
constexpr unsigned statusText = 0x0004; // shows the status line
constexpr unsigned returnFSAncestors = 0x0008;
constexpr unsigned newDialogStyle = 0x0040; // adds the new-folder button
constexpr unsigned browseForComputer = 0x1000;
constexpr unsigned browseForPrinter = 0x2000;
} // namespace BrowseFlags

// The notifications the browser sends to its request's callback.
namespace BrowseMessages {
// The browser is open and ready; no parameter.
constexpr unsigned initialized = 1;
// The selection moved; the parameter is the new selection's path, null when nothing is
// selected.
constexpr unsigned selectionChanged = 2;
} // namespace BrowseMessages

// Gets the browser, the notification, its parameter and the request's data. The answer is
// not used; callbacks give 0.
using BrowseCallback = int (*)(FolderBrowser* window, unsigned message, const std::string* param,
                               QObject* data);

struct BrowseInfo {
    QWidget* owner = nullptr;
    // The folder at the top of the tree; none for the top of the file system.
    std::optional<std::string> root;
    std::string title;
    unsigned flags = 0;
    BrowseCallback callback = nullptr;
    QObject* data = nullptr;
};

// The modal folder browser: the title above a tree of folders, an optional status line,
// and the new-folder, OK and cancel buttons. Paths are the platform's byte strings.
class FolderBrowser : public QDialog {
    Q_OBJECT

public:
    using OpenHook = std::function<void(FolderBrowser&)>;

    explicit FolderBrowser(const BrowseInfo& info);
    ~FolderBrowser() override;

    // Whether a browser can be opened: only on the thread of a running QApplication, the
    // one thread that may make widgets.
    static bool available();
    // Runs a browser for `info` until it is closed; gives the chosen folder, or none when
    // it was cancelled or closed.
    static std::optional<std::string> browse(const BrowseInfo& info);
    // While set, called with each browser once it is open and its initialised notification
    // has been handled, inside its modal loop: tests answer for the user through it.
    static void setOpenHook(OpenHook hook);

    // Selects the folder, expanding the tree down to it. A path that names no folder in the
    // tree selects nothing and leaves the selection as it is.
    void selectFolder(const std::string& path);
    // The selected folder, or none.
    std::optional<std::string> selection() const;
    // The folders at the top of the tree: the root when there is one; else the home folder,
    // the user's volumes and "/".
    std::vector<std::string> topFolders() const;
    // Makes a folder under the selection; once the tree shows it, selects it and starts
    // editing its name.
    void newFolder();

    std::string caption() const;
    // Kept whether or not the status line is shown.
    void setStatusText(const std::string& text);
    std::string statusText() const;
    bool hasStatusLine() const;

    // The chosen folder once closed with OK; none otherwise.
    std::optional<std::string> chosenFolder() const { return chosen_; }

    QTreeView* tree() const { return tree_; }
    // The folders on disk behind the tree, listed as the tree opens them.
    QFileSystemModel* fileModel() const { return files_; }
    QLabel* captionLabel() const { return caption_; }
    QLabel* statusLine() const { return status_; }
    QPushButton* newFolderButton() const { return newFolder_; }
    QPushButton* okButton() const { return ok_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildTree();
    void addTopFolder(int row, const std::string& folder, const QString& label, const QIcon& icon);
    std::string topFolderPath(int row) const;
    void showVolumes();
    void showStartFolder();
    void announceOpen();
    void selectionMoved();
    void followRename(const QString& folder, const QString& oldName, const QString& newName);
    void nameOnceListed(const QModelIndex& parent, int first, int last);
    void notify(unsigned message, const std::string* param);
    bool acceptable(const std::optional<std::string>& folder) const;
    QModelIndex fileIndexOf(const QModelIndex& viewIndex) const;
    int topRowOf(QModelIndex viewIndex) const;
    QModelIndex viewIndexIn(int top, const QModelIndex& fileIndex) const;
    QModelIndex viewIndexOf(const std::string& path) const;
    void select(const QModelIndex& viewIndex);

    BrowseInfo info_;
    std::unique_ptr<QAbstractFileIconProvider> icons_;
    QFileSystemModel* files_ = nullptr;
    FolderRootsModel* tops_ = nullptr;
    QLabel* caption_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* newFolder_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool rooted_ = false;
    // The home folder at the top of the tree, if it has one.
    std::string home_;
    bool announced_ = false;
    std::optional<std::string> chosen_;
    // Made by newFolder, to be named once the file model lists it.
    QString unnamedFolder_;
    int unnamedFolderTop_ = 0;
};
