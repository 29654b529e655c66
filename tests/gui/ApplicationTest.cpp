#include "Application.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

TEST(ApplicationTest, ErrorReportTextEndsInAFullStopAfterLettersDigitsAndJapanese) {
    struct Case {
        std::string message, text;
    };
    const Case cases[] = {
        {"ファイル /a.m3u は開けません", "ファイル /a.m3u は開けません."},
        {"ストリームへの書き込みエラー", "ストリームへの書き込みエラー."},
        {"disk full", "disk full."},
        {"error 42", "error 42."},
        {"done.", "done."},
        {"what?", "what?."},
        {"(x)", "(x)"},
        {"wait,", "wait,"},
        {"a-", "a-"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Application::errorReportText(c.message), c.text);
}

class ThrowingButton : public QPushButton {
public:
    ThrowingButton() {
        connect(this, &QPushButton::clicked, this, [] { throw std::runtime_error("ファイル x を作成できません"); });
    }
};

TEST(ApplicationTest, AnExceptionFromAHandlerIsReportedAndTheProgramGoesOn) {
    std::vector<MessageRequest> shown;
    MessageBoxes::setStandIn([&](const MessageRequest& request) {
        shown.push_back(request);
        return 0;
    });
    ThrowingButton button;
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    MessageBoxes::setStandIn(nullptr);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Kandrel");
    EXPECT_EQ(shown[0].text, "ファイル x を作成できません.");
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].buttons, QStringList{"OK"});
}

} // namespace
