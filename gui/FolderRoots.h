#pragma once

#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QIcon>
#include <QPersistentModelIndex>

// Several folders side by side at the top of one tree, each with its whole subtree below
// it: the home folder, the mounted volumes and "/" of a folder picker. Each top item shows
// a folder of a model of its own, so a folder that also lies below another top item (a
// volume below "/") appears in both places and every item still has one source.
class FolderRootsModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit FolderRootsModel(QObject* parent = nullptr);
    ~FolderRootsModel() override;

    // Puts `folder`, an index of `source`, at the top as row `row`, shown as `label` with
    // `icon`; an empty label or a null icon shows the source's own. `source` must outlive
    // the model or the root's removal, and serve no other root.
    void insertRoot(int row, QAbstractItemModel* source, const QModelIndex& folder,
                    const QString& label, const QIcon& icon);
    void removeRoot(int row);
    int rootCount() const { return static_cast<int>(roots_.size()); }

    QAbstractItemModel* rootSource(int row) const;
    // The source model and index behind an item.
    QAbstractItemModel* sourceModel(const QModelIndex& index) const;
    QModelIndex mapToSource(const QModelIndex& index) const;
    // The item for an index of the source of top item `root`: none outside its subtree.
    QModelIndex mapFromSource(int root, const QModelIndex& source) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Root;
    // A source folder below a root whose children are items: every item's internal pointer
    // is the node of its parent, none for the top items. A root keeps its nodes.
    struct Node {
        Root* root;
        QPersistentModelIndex folder;
    };

    int rowOf(const Root* root) const;
    // Found by comparing persistent indexes, which the sources keep up to date through
    // every change: an index taken as a key would go stale as rows move.
    Node* nodeFor(Root* root, const QModelIndex& folder) const;
    bool inSubtree(const Root* root, const QModelIndex& source) const;
    // The item for a source index known to lie in the root's subtree.
    QModelIndex itemFor(Root* root, const QModelIndex& source) const;
    void listen(Root* root);
    // A node whose folder has gone has no items left below it.
    void forgetGoneNodes(Root* root);

    std::vector<std::unique_ptr<Root>> roots_;
    int layoutDepth_ = 0;
    // Items kept by views across a source's layout change, with their sources.
    QModelIndexList layoutItems_;
    std::vector<std::pair<Root*, QPersistentModelIndex>> layoutSources_;
};
