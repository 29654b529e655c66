#include "gui/FolderBrowser.h"

#include "gui/Application.h"
#include "gui/FolderRoots.h"
#include "gui/TextConversion.h"
#include "gui/Volumes.h"
#include "platform/Catalog.h"
#include "platform/FailureText.h"
#include "platform/FileSystem.h"
#include "platform/FolderListing.h"

#include <algorithm>
#include <stdexcept>

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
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

QString newFolderName() {
    return FolderBrowser::tr("新しいフォルダ");
}

// The first of "新しいフォルダ", "新しいフォルダ (2)", ... that nothing in `folder` is called.
QString freeNewFolderName(const QString& folder) {
    const QDir dir(folder);
    QString name = newFolderName();
    for (int n = 2; pathExists(bytePath(dir.filePath(name))); ++n)
        name = QStringLiteral("%1 (%2)").arg(newFolderName()).arg(n);
    return name;
}
// Icons told by the kind of item alone. The file model asks for every item of a folder it
// lists, and the default provider reads each file for its type: slow on a folder of many
// files, and stuck for good on a special file that blocks a read.
class FolderIconProvider : public QAbstractFileIconProvider {
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        return icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                 : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }
};
} // namespace

// The file model's folders below one top folder of the tree, in the order the list walks
// them. Hidden folders are left out, as the home folder's dot folders would bury its own;
// but one asked for by path shows, with those above it.
class FolderTreeModel : public QSortFilterProxyModel {
public:
    explicit FolderTreeModel(QFileSystemModel* files, QObject* parent)
        : QSortFilterProxyModel(parent) {
        setSourceModel(files);
        sort(0);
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

void FolderBrowser::setOpenHook(OpenHook hook) {
    openHook() = std::move(hook);
}

void FolderBrowser::buildControls() {
    caption_ = new QLabel(displayText(info_.title));
    caption_->setWordWrap(true);
    caption_->setVisible(!info_.title.empty());
    tree_ = new QTreeView;
    status_ = new QLabel;
    status_->setVisible(info_.statusLine);
    newFolder_ = new QPushButton(newFolderName());
    newFolder_->setAutoDefault(false);
    newFolder_->setVisible(info_.newFolderButton);
    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(tr("キャンセル"));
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
    icons_ = std::make_unique<FolderIconProvider>();
    files_->setIconProvider(icons_.get());
    // Hidden folders are listed here and left out of the tree by each FolderTreeModel, which
    // can still show one asked for by path: the file model itself cannot once their folder
    // is listed.
    files_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // New folders are named in place.
    files_->setReadOnly(false);
    tops_ = new FolderRootsModel(this);
    tree_->setModel(tops_);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // A top folder that goes takes its own view of the file model along.
    connect(tops_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                for (int row = first; !parent.isValid() && row <= last; ++row)
                    tops_->rootSource(row)->deleteLater();
            });

    rooted_ = info_.root && isFolder(*info_.root);
    files_->setRootPath(rooted_ ? qtPath(*info_.root) : QDir::rootPath());
    if (rooted_) {
        addTopFolder(0, *info_.root, {}, {});
    } else {
        // As the shell's browser shows the computer with its drives: home, the volumes
        // the user copies to, then the whole file system.
        const std::string home = bytePath(QDir::homePath());
        if (home != "/" && isFolder(home)) {
            home_ = home;
            addTopFolder(0, home, qtPath(home), QIcon::fromTheme(QStringLiteral("user-home")));
        }
        addTopFolder(tops_->rootCount(), "/", {}, {});
        showVolumes();
        connect(new VolumeWatcher(this), &VolumeWatcher::changed, this,
                &FolderBrowser::showVolumes);
    }
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderBrowser::selectionMoved);
    connect(files_, &QFileSystemModel::fileRenamed, this, &FolderBrowser::followRename);
    connect(files_, &QFileSystemModel::rowsInserted, this, &FolderBrowser::nameOnceListed);
    // The selection's ancestors fill in after it was selected: keep it in view meanwhile.
    connect(files_, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        const QString below = folder.endsWith('/') ? folder : folder + '/';
        if (files_->filePath(fileIndexOf(tree_->currentIndex())).startsWith(below))
            tree_->scrollTo(tree_->currentIndex());
    });
}

void FolderBrowser::addTopFolder(int row, const std::string& folder, const QString& label,
                                 const QIcon& icon) {
    auto* view = new FolderTreeModel(files_, this);
    view->showPath(absolutePath(folder));
    tops_->insertRoot(row, view, view->mapFromSource(files_->index(qtPath(folder))), label, icon);
}

std::string FolderBrowser::topFolderPath(int row) const {
    return bytePath(tops_->index(row, 0).data(QFileSystemModel::FilePathRole).toString());
}

// The volumes sit between home and "/", in the order of their folders; a volume mounted or
// unmounted while the browser is open comes or goes there. Each shows at once, asked what
// it is on a thread of its own, and is browsed once it answers.
void FolderBrowser::showVolumes() {
    const std::vector<std::string> volumes = userVolumeFolders();
    const int firstVolumeRow = !home_.empty() && topFolderPath(0) == home_ ? 1 : 0;
    for (int row = tops_->rootCount() - 2; row >= firstVolumeRow; --row) {
        if (std::find(volumes.begin(), volumes.end(), topFolderPath(row)) == volumes.end())
            tops_->removeRoot(row);
    }
    int row = firstVolumeRow;
    for (const std::string& volume : volumes) {
        if (row < tops_->rootCount() - 1 && topFolderPath(row) == volume) {
            ++row;
            continue;
        }
        addAskedVolume(row++, volume);
    }
}

QString FolderBrowser::volumeLabel(const QString& name, const std::string& folder) {
    return QStringLiteral("%1 (%2)").arg(name, qtPath(folder));
}

// Until it answers, the volume's row names it by its folder and cannot be chosen; one that
// does not answer in time is marked so, and still comes to life if it answers later.
void FolderBrowser::addAskedVolume(int row, const std::string& folder) {
    auto* asked = new QStandardItemModel(this);
    auto* item = new QStandardItem(volumeLabel(QDir(qtPath(folder)).dirName(), folder));
    item->setData(qtPath(folder), QFileSystemModel::FilePathRole);
    item->setFlags(Qt::NoItemFlags);
    asked->appendRow(item);
    tops_->insertRoot(row, asked, item->index(), {},
                      QIcon::fromTheme(QStringLiteral("drive-removable-media")));
    askVolume(this, folder, [this, folder](const VolumeFacts& facts) {
        const int at = askedVolumeRow(folder);
        if (at < 0)
            return;
        tops_->removeRoot(at);
        if (facts.isFolder)
            addTopFolder(at, folder, volumeLabel(facts.name, folder),
                         QIcon::fromTheme(QStringLiteral("drive-removable-media")));
    });
    QTimer::singleShot(volumeAnswerTime, this, [this, folder] {
        if (const int at = askedVolumeRow(folder); at >= 0)
            static_cast<QStandardItemModel*>(tops_->rootSource(at))
                ->item(0)
                ->setText(tr("%1 (%2): 応答がありません")
                              .arg(QDir(qtPath(folder)).dirName(), qtPath(folder)));
    });
}

int FolderBrowser::askedVolumeRow(const std::string& folder) const {
    for (int row = 0; row < tops_->rootCount(); ++row) {
        if (!isBrowsed(tops_->index(row, 0)) && topFolderPath(row) == folder)
            return row;
    }
    return -1;
}

bool FolderBrowser::isBrowsed(const QModelIndex& viewIndex) const {
    return qobject_cast<const QSortFilterProxyModel*>(tops_->sourceModel(viewIndex)) != nullptr;
}

// The root when there is one; else the home folder.
void FolderBrowser::showStartFolder() {
    select(tops_->index(0, 0));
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
    emit initialized();
    if (const OpenHook hook = openHook())
        hook(*this);
}

void FolderBrowser::selectionMoved() {
    const std::optional<std::string> folder = selection();
    ok_->setEnabled(acceptable(folder));
    newFolder_->setEnabled(folder.has_value());
    emit selectionChanged(folder);
}

// A rename keeps the item where it is, so no selection signal tells of the new path.
void FolderBrowser::followRename(const QString& folder, const QString&, const QString& newName) {
    if (selection() == bytePath(QDir(folder).filePath(newName)))
        selectionMoved();
}

bool FolderBrowser::acceptable(const std::optional<std::string>& folder) const {
    return folder && (!info_.onlyFileSystemFolders || isFolder(*folder));
}

QModelIndex FolderBrowser::fileIndexOf(const QModelIndex& viewIndex) const {
    const auto* view = qobject_cast<const QSortFilterProxyModel*>(tops_->sourceModel(viewIndex));
    return view ? view->mapToSource(tops_->mapToSource(viewIndex)) : QModelIndex();
}

int FolderBrowser::topRowOf(QModelIndex viewIndex) const {
    while (viewIndex.parent().isValid())
        viewIndex = viewIndex.parent();
    return viewIndex.row();
}

QModelIndex FolderBrowser::viewIndexIn(int top, const QModelIndex& fileIndex) const {
    const auto* view = static_cast<const QSortFilterProxyModel*>(tops_->rootSource(top));
    return tops_->mapFromSource(top, view->mapFromSource(fileIndex));
}

// A folder shows below the top folder nearest above it: a volume's folders below the
// volume rather than below "/". Nothing is asked of a volume that has not answered.
QModelIndex FolderBrowser::viewIndexOf(const std::string& path) const {
    const QString wanted = absolutePath(path);
    int nearest = -1;
    qsizetype nearestLength = -1;
    for (int row = 0; row < tops_->rootCount(); ++row) {
        const QString top = absolutePath(topFolderPath(row));
        const bool below = wanted == top || wanted.startsWith(top.endsWith('/') ? top : top + '/');
        if (below && top.size() > nearestLength) {
            nearest = row;
            nearestLength = top.size();
        }
    }
    if (nearest < 0 || !isBrowsed(tops_->index(nearest, 0)) || !isFolder(path))
        return {};
    static_cast<FolderTreeModel*>(tops_->rootSource(nearest))->showPath(wanted);
    return viewIndexIn(nearest, files_->index(qtPath(path)));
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
    select(viewIndexOf(path));
}

std::optional<std::string> FolderBrowser::selection() const {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid() || !isBrowsed(current))
        return std::nullopt;
    return bytePath(current.data(QFileSystemModel::FilePathRole).toString());
}

std::vector<std::string> FolderBrowser::topFolders() const {
    std::vector<std::string> folders;
    for (int row = 0; row < tops_->rootCount(); ++row)
        folders.push_back(topFolderPath(row));
    return folders;
}

// The file model lists a folder on a thread of its own, and a listing read before the new
// folder was made drops the folder's row when it arrives, and with it the name being typed:
// the model's own mkdir shows the row at once, and so loses it. The folder is made on disk
// and named once a listing shows it; one that came before it cannot arrive after that.
void FolderBrowser::newFolder() {
    const QModelIndex current = tree_->currentIndex();
    const QModelIndex parent = fileIndexOf(current);
    if (!parent.isValid())
        return;
    const QDir folder(files_->filePath(parent));
    const QString name = freeNewFolderName(folder.path());
    const std::string path = bytePath(folder.filePath(name));
    if (const int error = makeFolder(path))
        throw std::runtime_error(
            userText("フォルダ %1 を作成できません: %2", {path, osErrorText(error)}));
    unnamedFolder_ = folder.filePath(name);
    unnamedFolderTop_ = topRowOf(current);
    // Lists the folder if it never was; once it was, a change in it is listed again.
    tree_->expand(tree_->currentIndex());
}

void FolderBrowser::nameOnceListed(const QModelIndex& parent, int first, int last) {
    for (int row = first; row <= last && !unnamedFolder_.isEmpty(); ++row) {
        const QModelIndex index = files_->index(row, 0, parent);
        if (files_->filePath(index) != unnamedFolder_)
            continue;
        unnamedFolder_.clear();
        const QModelIndex viewIndex = viewIndexIn(unnamedFolderTop_, index);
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
