#include "gui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `answer` on the message box once it shows, as a user would meet it.
void whenShown(const std::function<void(QMessageBox&)>& answer) {
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        answer(*box);
    });
}

TEST(MessageBoxTest, TheRealBoxShowsItsTextAndDetailsAndTellsTheButtonChosen) {
    MessageRequest request;
    request.title = "Kandrel";
    request.text = "3 個をコピーしました";
    request.details = "/music/a.mp3 → 001 a.mp3\n/music/b.mp3 → 002 b.mp3";
    request.buttons = {"はい", "いいえ"};
    request.escapeButton = 1;

    whenShown([&](QMessageBox& box) {
        EXPECT_EQ(box.text(), request.text);
        EXPECT_EQ(box.detailedText(), request.details);
        QTest::mouseClick(box.buttons().value(0), Qt::LeftButton);
    });
    EXPECT_EQ(MessageBoxes::show(nullptr, request), 0);

    // Escape answers with the escape button; a box without details shows none.
    request.details.clear();
    whenShown([](QMessageBox& box) {
        EXPECT_TRUE(box.detailedText().isEmpty());
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(MessageBoxes::show(nullptr, request), 1);
}

} // namespace
