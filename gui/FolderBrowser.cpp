#include "gui/FolderBrowser.h"

#include "gui/Application.h"
#include "gui/TextConversion.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <stdexcept>

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
FolderBrowser::OpenHook& openHook() {
    static FolderBrowser::OpenHook hook;
    return hook;
}

QString absolutePath(const std::string& path) {
    return QDir::cleanPath(QDir(qtPath(path)).absolutePath());
}

const QString newFolderName = QStringLiteral("新しいフォルダ");

// The first of "新しいフォルダ", "新しいフォルダ (2)", ... that nothing in `folder` is called.
QString freeNewFolderName(const QString& folder) {
    const QDir dir(folder);
    QString name = newFolderName;
    for (int n = 2; pathExists(bytePath(dir.filePath(name))); ++n)
        name = QStringLiteral("%1 (%2)").arg(newFolderName).arg(n);
    return name;
}
} // namespace

// The file model's folders in the order the list walks them. In a rooted tree the root's
// siblings are left out, so that the root itself is the tree's one top item and can be
// chosen. Hidden folders are left out too, as the home folder's dot folders would bury
// its own; but one asked for by path shows, with those above it.
class FolderTreeModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void keepOnly(const QModelIndex& top) {
        top_ = top;
        topParent_ = top.parent();
        rooted_ = true;
        invalidateFilter();
    }

    // `path` is absolute and clean.
    void showPath(const QString& path) {
        if (!path.contains(QStringLiteral("/.")) || askedFor_.contains(path))
            return;
        askedFor_.append(path);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (rooted_ && parent == QModelIndex(topParent_) && index != QModelIndex(top_))
            return false;
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        return !files->fileName(index).startsWith('.') || askedFor(files->filePath(index));
    }
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        return folderOrderLess(bytePath(files->fileName(a)), bytePath(files->fileName(b)));
    }

private:
    bool askedFor(const QString& folder) const {
        const QString below = folder + '/';
        return std::any_of(askedFor_.begin(), askedFor_.end(), [&](const QString& path) {
            return path == folder || path.startsWith(below);
        });
    }

    QStringList askedFor_;
    QPersistentModelIndex top_;
    QPersistentModelIndex topParent_;
    bool rooted_ = false;
};

FolderBrowser::FolderBrowser(const BrowseInfo& info)
    : QDialog(info.owner)
    , info_(info) {
    setWindowTitle(Application::title());
    resize(360, 420);
    buildControls();
    buildTree();
    showStartFolder();
}

FolderBrowser::~FolderBrowser() = default;

bool FolderBrowser::available() {
    const QCoreApplication* application = QCoreApplication::instance();
    return qobject_cast<const QApplication*>(application) &&
           QThread::currentThread() == application->thread();
}

std::optional<std::string> FolderBrowser::browse(const BrowseInfo& info) {
    FolderBrowser browser(info);
    browser.exec();
    return browser.chosenFolder();
}

void FolderBrowser::setOpenHook(OpenHook hook) {
    openHook() = std::move(hook);
}

void FolderBrowser::buildControls() {
    caption_ = new QLabel(displayText(info_.title));
    caption_->setWordWrap(true);
    caption_->setVisible(!info_.title.empty());
    tree_ = new QTreeView;
    status_ = new QLabel;
    status_->setVisible(info_.flags & BrowseFlags::statusText);
    newFolder_ = new QPushButton(newFolderName);
    newFolder_->setAutoDefault(false);
    newFolder_->setVisible(info_.flags & BrowseFlags::newDialogStyle);
    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("キャンセル"));
    cancel_->setAutoDefault(false);
    connect(newFolder_, &QPushButton::clicked, this,
            [this] { Application::runHandler([this] { newFolder(); }); });
    connect(ok_, &QPushButton::clicked, this, &FolderBrowser::accept);
    connect(cancel_, &QPushButton::clicked, this, &FolderBrowser::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newFolder_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addWidget(tree_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
}

void FolderBrowser::buildTree() {
    files_ = new QFileSystemModel(this);
    // Hidden folders are listed here and left out of the tree by `folders_`, which can still
    // show one asked for by path: the file model itself cannot once their folder is listed.
    files_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // New folders are named in place.
    files_->setReadOnly(false);
    folders_ = new FolderTreeModel(this);
    folders_->setSourceModel(files_);
    folders_->sort(0);
    tree_->setModel(folders_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < files_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);

    rooted_ = info_.root && isFolder(*info_.root);
    files_->setRootPath(rooted_ ? qtPath(*info_.root) : QDir::rootPath());
    if (rooted_) {
        folders_->showPath(absolutePath(*info_.root));
        const QModelIndex root = files_->index(qtPath(*info_.root));
        folders_->keepOnly(root);
        tree_->setRootIndex(folders_->mapFromSource(root.parent()));
    }
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderBrowser::selectionMoved);
    connect(files_, &QFileSystemModel::fileRenamed, this, &FolderBrowser::followRename);
    connect(files_, &QFileSystemModel::rowsInserted, this, &FolderBrowser::nameOnceListed);
    // The selection's ancestors fill in after it was selected: keep it in view meanwhile.
    connect(files_, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        const QString below = folder.endsWith('/') ? folder : folder + '/';
        if (files_->filePath(currentFolder()).startsWith(below))
            tree_->scrollTo(tree_->currentIndex());
    });
}

// The root when there is one; else the home folder, opened.
void FolderBrowser::showStartFolder() {
    if (rooted_) {
        select(folders_->index(0, 0, tree_->rootIndex()));
        return;
    }
    const QModelIndex home = viewIndexOf(bytePath(QDir::homePath()));
    select(home);
    tree_->expand(home);
}

void FolderBrowser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (announced_)
        return;
    announced_ = true;
    tree_->scrollTo(tree_->currentIndex());
    // Queued, so that the owner hears of the browser once its modal loop runs.
    QMetaObject::invokeMethod(
        this, [this] { announceOpen(); }, Qt::QueuedConnection);
}

void FolderBrowser::announceOpen() {
    notify(BrowseMessages::initialized, nullptr);
    if (const OpenHook hook = openHook())
        hook(*this);
}

void FolderBrowser::notify(unsigned message, const std::string* param) {
    if (info_.callback)
        info_.callback(this, message, param, info_.data);
}

void FolderBrowser::selectionMoved() {
    const std::optional<std::string> folder = selection();
    ok_->setEnabled(acceptable(folder));
    newFolder_->setEnabled(folder.has_value());
    notify(BrowseMessages::selectionChanged, folder ? &*folder : nullptr);
}

// A rename keeps the item where it is, so no selection signal tells of the new path.
void FolderBrowser::followRename(const QString& folder, const QString&, const QString& newName) {
    if (selection() == bytePath(QDir(folder).filePath(newName)))
        selectionMoved();
}

bool FolderBrowser::acceptable(const std::optional<std::string>& folder) const {
    return folder && (!(info_.flags & BrowseFlags::returnOnlyFSDirs) || isFolder(*folder));
}

QModelIndex FolderBrowser::currentFolder() const {
    return folders_->mapToSource(tree_->currentIndex());
}

QModelIndex FolderBrowser::viewIndexOf(const std::string& path) const {
    if (!isFolder(path))
        return {};
    const QModelIndex index = folders_->mapFromSource(files_->index(qtPath(path)));
    // Found only below the tree's top, not elsewhere in the file model.
    for (QModelIndex up = index; up.isValid(); up = up.parent()) {
        if (up.parent() == tree_->rootIndex())
            return index;
    }
    return {};
}

void FolderBrowser::select(const QModelIndex& viewIndex) {
    if (!viewIndex.isValid())
        return;
    for (QModelIndex up = viewIndex.parent(); up.isValid(); up = up.parent())
        tree_->expand(up);
    tree_->setCurrentIndex(viewIndex);
    tree_->scrollTo(viewIndex);
}

void FolderBrowser::selectFolder(const std::string& path) {
    if (isFolder(path))
        folders_->showPath(absolutePath(path));
    select(viewIndexOf(path));
}

std::optional<std::string> FolderBrowser::selection() const {
    const QModelIndex current = currentFolder();
    if (!current.isValid())
        return std::nullopt;
    return bytePath(files_->filePath(current));
}

std::string FolderBrowser::topFolder() const {
    return bytePath(
        files_->filePath(folders_->mapToSource(folders_->index(0, 0, tree_->rootIndex()))));
}

// The file model lists a folder on a thread of its own, and a listing read before the new
// folder was made drops the folder's row when it arrives, and with it the name being typed:
// the model's own mkdir shows the row at once, and so loses it. The folder is made on disk
// and named once a listing shows it; one that came before it cannot arrive after that.
void FolderBrowser::newFolder() {
    const QModelIndex parent = currentFolder();
    if (!parent.isValid())
        return;
    const QDir folder(files_->filePath(parent));
    const QString name = freeNewFolderName(folder.path());
    if (!folder.mkdir(name))
        throw std::runtime_error("フォルダ " + bytePath(folder.filePath(name)) +
                                 " を作成できません");
    unnamedFolder_ = folder.filePath(name);
    // Lists the folder if it never was; once it was, a change in it is listed again.
    tree_->expand(tree_->currentIndex());
}

void FolderBrowser::nameOnceListed(const QModelIndex& parent, int first, int last) {
    for (int row = first; row <= last && !unnamedFolder_.isEmpty(); ++row) {
        const QModelIndex index = files_->index(row, 0, parent);
        if (files_->filePath(index) != unnamedFolder_)
            continue;
        unnamedFolder_.clear();
        const QModelIndex viewIndex = folders_->mapFromSource(index);
        select(viewIndex);
        tree_->edit(viewIndex);
    }
}

std::string FolderBrowser::caption() const {
    return systemText(caption_->text());
}

void FolderBrowser::setStatusText(const std::string& text) {
    status_->setText(displayText(text));
}

std::string FolderBrowser::statusText() const {
    return systemText(status_->text());
}

bool FolderBrowser::hasStatusLine() const {
    return !status_->isHidden();
}

void FolderBrowser::accept() {
    const std::optional<std::string> folder = selection();
    chosen_ = acceptable(folder) ? folder : std::nullopt;
    QDialog::accept();
}
