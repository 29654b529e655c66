#include "gui/FolderRoots.h"

#include <QAbstractItemModelTester>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// The names of the items below `parent`, each followed by its own in brackets.
std::string outline(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
    std::string text;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex item = model.index(row, 0, parent);
        text += (row ? " " : "") + item.data().toString().toStdString();
        if (model.rowCount(item) > 0)
            text += "[" + outline(model, item) + "]";
    }
    return text;
}

QStandardItem* folder(const char* name, std::initializer_list<QStandardItem*> children = {}) {
    auto* item = new QStandardItem(name);
    for (QStandardItem* child : children)
        item->appendRow(child);
    return item;
}

// One tree seen through two sorted views, as the folder picker sees the file system; each
// root shows one folder of its own view. The model checker stops the test at the first
// inconsistency a view would trip over.
class FolderRootsTest : public testing::Test {
protected:
    void SetUp() override {
        tree.appendRow(folder("music", {folder("b"), folder("a", {folder("x")})}));
        tree.appendRow(folder("video"));
        for (QSortFilterProxyModel* view : {&first, &second}) {
            view->setSourceModel(&tree);
            view->sort(0);
        }
        roots.insertRoot(0, &first, first.mapFromSource(a()->index()), "A", {});
        roots.insertRoot(1, &second, second.index(0, 0), {}, {});
    }

    QStandardItem* music() { return tree.item(0); }
    QStandardItem* a() { return music()->child(1); }

    QStandardItemModel tree;
    QSortFilterProxyModel first, second;
    FolderRootsModel roots;
    QAbstractItemModelTester checker{&roots, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(FolderRootsTest, EachRootShowsItsFolderWithItsSubtree) {
    EXPECT_EQ(outline(roots), "A[x] music[a[x] b]");
    const QModelIndex x = roots.index(0, 0, roots.index(0, 0, roots.index(1, 0)));
    EXPECT_EQ(roots.mapToSource(x), second.mapFromSource(a()->child(0)->index()));
    EXPECT_EQ(roots.mapFromSource(1, roots.mapToSource(x)), x);
    // Outside a root's subtree an index has no item there.
    EXPECT_FALSE(roots.mapFromSource(0, first.mapFromSource(music()->index())).isValid());
    EXPECT_FALSE(roots.flags(roots.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(roots.flags(x).testFlag(Qt::ItemIsEditable));
}

TEST_F(FolderRootsTest, ChangesOfTheSourcesShowInEveryPlace) {
    a()->appendRow(folder("y"));
    EXPECT_EQ(outline(roots), "A[x y] music[a[x y] b]");
    a()->child(0)->setText("z"); // sorted again: a layout change in both views
    EXPECT_EQ(outline(roots), "A[y z] music[a[y z] b]");
    music()->removeRow(0); // "b"
    EXPECT_EQ(outline(roots), "A[y z] music[a[y z]]");
    // The folder of the first root goes, and the root with it.
    music()->removeRow(0);
    EXPECT_EQ(outline(roots), "music");
    EXPECT_EQ(roots.rootCount(), 1);
}

TEST_F(FolderRootsTest, AnItemIsTheSameIndexAfterRowsComeBeforeItsFolder) {
    const QPersistentModelIndex x = roots.index(0, 0, roots.index(0, 0, roots.index(1, 0)));
    music()->insertRow(0, folder("0")); // sorts before "a", whose row moves
    EXPECT_EQ(outline(roots), "A[x] music[0 a[x] b]");
    EXPECT_EQ(x, roots.index(0, 0, roots.index(1, 0, roots.index(1, 0))));
}

TEST_F(FolderRootsTest, AnItemKeptByAViewFollowsItsFolderAcrossASort) {
    a()->appendRow(folder("y"));
    const QPersistentModelIndex y = roots.index(1, 0, roots.index(0, 0));
    ASSERT_EQ(y.data().toString(), "y");
    a()->child(0)->setText("z");
    EXPECT_EQ(y.row(), 0);
    EXPECT_EQ(y.data().toString(), "y");
}

TEST_F(FolderRootsTest, RootsComeAndGo) {
    QSortFilterProxyModel third;
    third.setSourceModel(&tree);
    roots.insertRoot(1, &third, third.index(1, 0), "Video", {});
    EXPECT_EQ(outline(roots), "A[x] Video music[a[x] b]");
    roots.removeRoot(0);
    EXPECT_EQ(outline(roots), "Video music[a[x] b]");
    // A removed root hears its source no more.
    roots.removeRoot(0);
    tree.item(1)->appendRow(folder("clips"));
    EXPECT_EQ(outline(roots), "music[a[x] b]");
}

} // namespace
