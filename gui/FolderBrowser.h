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

// What a browser shows and hands back.
struct BrowseInfo {
    QWidget* owner = nullptr;
    // The folder at the top of the tree; none for the top of the file system.
    std::optional<std::string> root;
    std::string title;
    // OK and the result only for a folder that is there on disk.
    bool onlyFileSystemFolders = false;
    bool statusLine = false;
    bool newFolderButton = false;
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
    // While set, called with each browser once it is open and `initialized` has been
    // handled, inside its modal loop: tests answer for the user through it.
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

    // How long a volume has to answer before its row says that it does not.
    static constexpr int volumeAnswerTime = 3000; // ms

    QTreeView* tree() const { return tree_; }
    // The folders on disk behind the tree, listed as the tree opens them.
    QFileSystemModel* fileModel() const { return files_; }
    QLabel* captionLabel() const { return caption_; }
    QLabel* statusLine() const { return status_; }
    QPushButton* newFolderButton() const { return newFolder_; }
    QPushButton* okButton() const { return ok_; }

    void accept() override;

signals:
    // The browser is open and its modal loop runs.
    void initialized();
    // The selection moved: the new selection's path, none when nothing is selected.
    void selectionChanged(const std::optional<std::string>& folder);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildTree();
    void addTopFolder(int row, const std::string& folder, const QString& label, const QIcon& icon);
    std::string topFolderPath(int row) const;
    void showVolumes();
    static QString volumeLabel(const QString& name, const std::string& folder);
    void addAskedVolume(int row, const std::string& folder);
    // The row of the volume at `folder` while it has not answered; -1 otherwise.
    int askedVolumeRow(const std::string& folder) const;
    // Whether the item is a folder of the file model, not a volume that has not answered.
    bool isBrowsed(const QModelIndex& viewIndex) const;
    void showStartFolder();
    void announceOpen();
    void selectionMoved();
    void followRename(const QString& folder, const QString& oldName, const QString& newName);
    void nameOnceListed(const QModelIndex& parent, int first, int last);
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
