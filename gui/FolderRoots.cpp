/*
 * Joins folders of several source models into one tree without copying their rows. A top item has
 * a null internal pointer and is known by its row; an item further down points to the node of its
 * parent folder and has the same row number as in its source. mapToSource turns either kind into
 * the source index that answers for data, flags and children, while inSubtree and then itemFor
 * lead back from a source index to an item. The handlers connected by listen repeat a source's
 * changes here, between the matching begin and end calls.
 */
#include "gui/FolderRoots.h"

#include <algorithm>

// Held through a unique_ptr in roots_, so its address stays the same while rows shift. The nodes
// and the handlers made in listen keep that address as a plain pointer and must not be used once
// the root is erased.
struct FolderRootsModel::Root {
    QAbstractItemModel* source;
    QPersistentModelIndex folder;
    QString label;
    QIcon icon;
    std::vector<QMetaObject::Connection> connections;
    std::vector<std::unique_ptr<Node>> nodes;
    // A change of the source's rows in this root's subtree, begun and not yet ended.
    bool changingRows = false;
};

FolderRootsModel::FolderRootsModel(QObject* parent)
    : QAbstractItemModel(parent) {}

FolderRootsModel::~FolderRootsModel() = default;

// `row` must lie between 0 and rootCount(); roots from that row on move down by one.
void FolderRootsModel::insertRoot(int row, QAbstractItemModel* source, const QModelIndex& folder,
                                  const QString& label, const QIcon& icon) {
    beginInsertRows({}, row, row);
    auto root = std::make_unique<Root>();
    root->source = source;
    root->folder = folder;
    root->label = label;
    root->icon = icon;
    listen(root.get());
    roots_.insert(roots_.begin() + row, std::move(root));
    endInsertRows();
}

void FolderRootsModel::removeRoot(int row) {
    beginRemoveRows({}, row, row);
    const auto root = roots_.begin() + row;
    // The handlers hold a plain pointer to this root, so they have to be cut off before the erase
    // below destroys it.
    for (const QMetaObject::Connection& connection : (*root)->connections)
        disconnect(connection);
    roots_.erase(root);
    endRemoveRows();
}

// Searches by address, since a root's row changes when others are inserted or removed before it.
int FolderRootsModel::rowOf(const Root* root) const {
    const auto found = std::find_if(roots_.begin(), roots_.end(),
                                    [root](const auto& each) { return each.get() == root; });
    return static_cast<int>(found - roots_.begin());
}

// Two model indexes are equal only if their internal pointers are, so siblings must share one
// node: an existing node is reused, and a new one is made only for a folder not met before. Nodes
// are allocated one by one, so their addresses survive the growth of the vector.
FolderRootsModel::Node* FolderRootsModel::nodeFor(Root* root, const QModelIndex& folder) const {
    for (const auto& node : root->nodes) {
        if (node->folder == folder)
            return node.get();
    }
    root->nodes.push_back(std::make_unique<Node>(Node{root, folder}));
    return root->nodes.back().get();
}

void FolderRootsModel::forgetGoneNodes(Root* root) {
    std::erase_if(root->nodes, [](const auto& node) { return !node->folder.isValid(); });
}

// Climbs from the index to the top of its source, and counts the root's folder as part of its own
// subtree. With a root at /home, /home/a/b passes through a and reaches /home; /usr runs out of
// parents and gives false, as does an invalid index.
bool FolderRootsModel::inSubtree(const Root* root, const QModelIndex& source) const {
    for (QModelIndex up = source; up.isValid(); up = up.parent()) {
        if (up == root->folder)
            return true;
    }
    return false;
}

// For a root in row 1, its folder becomes the top item (row 1, null pointer), while the folder's
// third child becomes row 2 with the node of that folder.
QModelIndex FolderRootsModel::itemFor(Root* root, const QModelIndex& source) const {
    if (source == root->folder)
        return createIndex(rowOf(root), 0, nullptr);
    return createIndex(source.row(), 0, nodeFor(root, source.parent()));
}

QModelIndex FolderRootsModel::mapFromSource(int root, const QModelIndex& source) const {
    Root* top = roots_.at(static_cast<std::size_t>(root)).get();
    if (source.model() != top->source || !inSubtree(top, source))
        return {};
    return itemFor(top, source.siblingAtColumn(0));
}

QAbstractItemModel* FolderRootsModel::rootSource(int row) const {
    return roots_.at(static_cast<std::size_t>(row))->source;
}

QAbstractItemModel* FolderRootsModel::sourceModel(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    const auto* node = static_cast<const Node*>(index.internalPointer());
    return node ? node->root->source : roots_[static_cast<std::size_t>(index.row())]->source;
}

// The node's persistent folder follows the source's changes, so the row is looked up under the
// folder's present position.
QModelIndex FolderRootsModel::mapToSource(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    const auto* node = static_cast<const Node*>(index.internalPointer());
    if (!node)
        return roots_[static_cast<std::size_t>(index.row())]->folder;
    return node->root->source->index(index.row(), 0, node->folder);
}

QModelIndex FolderRootsModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return row < rootCount() ? createIndex(row, 0, nullptr) : QModelIndex();
    const auto* parentNode = static_cast<const Node*>(parent.internalPointer());
    // The parent's pointer leads to the node of the grandparent folder, not to the parent's own.
    // It serves here only to find the root; the node for the new item is looked up from the
    // parent's source folder.
    Root* root =
        parentNode ? parentNode->root : roots_[static_cast<std::size_t>(parent.row())].get();
    const QModelIndex folder = mapToSource(parent);
    if (row >= root->source->rowCount(folder))
        return {};
    return createIndex(row, 0, nodeFor(root, folder));
}

QModelIndex FolderRootsModel::parent(const QModelIndex& child) const {
    const auto* node = static_cast<const Node*>(child.internalPointer());
    // An invalid index has a null pointer, so the cast above is harmless. Top items have no
    // parent, and a node whose folder has gone can't name one any more.
    if (!child.isValid() || !node || !node->folder.isValid())
        return {};
    return itemFor(node->root, node->folder);
}

int FolderRootsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return rootCount();
    return parent.column() == 0 ? sourceModel(parent)->rowCount(mapToSource(parent)) : 0;
}

int FolderRootsModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool FolderRootsModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return !roots_.empty();
    return sourceModel(parent)->hasChildren(mapToSource(parent));
}

// The top level is complete as it stands; below it the source decides. Rows that a fetch brings in
// arrive through the insertion handlers of listen.
bool FolderRootsModel::canFetchMore(const QModelIndex& parent) const {
    return parent.isValid() && sourceModel(parent)->canFetchMore(mapToSource(parent));
}

void FolderRootsModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        sourceModel(parent)->fetchMore(mapToSource(parent));
}

QVariant FolderRootsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Label and icon replace the source's values for the top item's two display roles only; other
    // roles, and an empty label or null icon, fall through to the source.
    if (!index.internalPointer()) {
        const Root& root = *roots_[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole && !root.label.isEmpty())
            return root.label;
        if (role == Qt::DecorationRole && !root.icon.isNull())
            return root.icon;
    }
    return mapToSource(index).data(role);
}

bool FolderRootsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    return index.isValid() && sourceModel(index)->setData(mapToSource(index), value, role);
}

Qt::ItemFlags FolderRootsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = sourceModel(index)->flags(mapToSource(index));
    // A top folder is a place, not a name to edit.
    return index.internalPointer() ? flags : flags & ~Qt::ItemIsEditable;
}

// Changes in a root's source reach the views only for the root's own subtree. The sources
// begin and end each change of rows before the next begins, so one flag per root is enough.
void FolderRootsModel::listen(Root* root) {
    QAbstractItemModel* source = root->source;
    auto& connections = root->connections;
    connections.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                  [this, root](const QModelIndex& parent, int first, int last) {
                                      if (!inSubtree(root, parent))
                                          return;
                                      beginInsertRows(itemFor(root, parent), first, last);
                                      root->changingRows = true;
                                  }));
    connections.push_back(connect(source, &QAbstractItemModel::rowsInserted, this, [this, root] {
        // The end signal is passed on only if its beginning was, because an endInsertRows without
        // a beginInsertRows would corrupt the model's record of changes. The exchange also clears
        // the flag for the next change.
        if (std::exchange(root->changingRows, false))
            endInsertRows();
    }));
    connections.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                  [this, root](const QModelIndex& parent, int first, int last) {
                                      if (root->folder.parent() == parent &&
                                          root->folder.row() >= first &&
                                          root->folder.row() <= last) {
                                          // The root's own folder goes: so does the root, before
                                          // its source changes.
                                          removeRoot(rowOf(root));
                                          // The root is destroyed by now, so nothing may touch it.
                                          // Its connections are gone too, and the source's
                                          // rowsRemoved no longer reaches it.
                                          return;
                                      }
                                      if (!inSubtree(root, parent))
                                          return;
                                      beginRemoveRows(itemFor(root, parent), first, last);
                                      root->changingRows = true;
                                  }));
    connections.push_back(connect(source, &QAbstractItemModel::rowsRemoved, this, [this, root] {
        if (std::exchange(root->changingRows, false))
            endRemoveRows();
        // Comes after endRemoveRows, since items being removed may still point to these nodes
        // until then. The source has already invalidated the persistent indexes of the removed
        // folders.
        forgetGoneNodes(root);
    }));
    connections.push_back(connect(
        source, &QAbstractItemModel::dataChanged, this,
        [this, root](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
            // Only column 0 is shown here, so a change that starts in a later column has no item
            // to update.
            if (first.column() != 0)
                return;
            const QModelIndex parent = first.parent();
            if (inSubtree(root, parent)) {
                emit dataChanged(itemFor(root, first), itemFor(root, last.siblingAtColumn(0)),
                                 roles);
            } else if (root->folder.parent() == parent && root->folder.row() >= first.row() &&
                       root->folder.row() <= last.row()) {
                // The root's folder is itself among the changed rows, while its siblings are not
                // in this tree. With the folder at row 4 and a change of rows 2 to 6, just the one
                // top item is reported.
                const QModelIndex top = itemFor(root, root->folder);
                emit dataChanged(top, top, roles);
            }
        }));
    // Sources over one model change their layouts nested, each around the model's change:
    // the items are mapped again once the last of them has finished.
    connections.push_back(
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
            // The depth is shared by all roots. With two nested sources it goes 0, 1, 2 and back:
            // the items are saved on the first step up and restored on the last step down.
            if (layoutDepth_++ > 0)
                return;
            emit layoutAboutToBeChanged();
            // Taken after the signal, so that indexes which views make persistent in answer to it
            // are included.
            layoutItems_ = persistentIndexList();
            for (const QModelIndex& item : layoutItems_) {
                const auto* node = static_cast<const Node*>(item.internalPointer());
                Root* owner =
                    node ? node->root : roots_[static_cast<std::size_t>(item.row())].get();
                // Source positions are noted as persistent indexes before the source moves
                // anything, so they follow its rows to their new places.
                layoutSources_.emplace_back(owner, mapToSource(item));
            }
        }));
    connections.push_back(connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
        if (--layoutDepth_ > 0)
            return;
        for (qsizetype i = 0; i < layoutItems_.size(); ++i) {
            const auto& [owner, folder] = layoutSources_[static_cast<std::size_t>(i)];
            // A folder that vanished or left the root's subtree during the change has no item
            // left, and its persistent index becomes invalid.
            const bool kept = folder.isValid() && inSubtree(owner, folder);
            changePersistentIndex(layoutItems_[i], kept ? itemFor(owner, folder) : QModelIndex());
        }
        layoutItems_.clear();
        layoutSources_.clear();
        emit layoutChanged();
    }));
}
