#include "gui/Application.h"

#include "gui/MessageBox.h"
#include "support/QtPrinters.h"

#include <new>
#include <stdexcept>

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ApplicationTest, ErrorReportTextEndsInAFullStopAfterLettersDigitsAndJapanese) {
    struct Case {
        std::string message, text;
    };
    // The last character decides: "disk full" gains a stop, while "done." and "(x)" stay as they
    // are. An empty message stays empty.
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

// Throws from its event handler, as a failing command does.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("ファイル x を作成できません");
        return QObject::event(event);
    }
};

TEST(ApplicationTest, AnExceptionFromAHandlerIsReportedAndTheProgramGoesOn) {
    std::vector<MessageRequest> shown;
    MessageBoxes::setStandIn([&](const MessageRequest& request) {
        shown.push_back(request);
        return 0;
    });
    ThrowingObject receiver;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
    Application::runHandler([] { throw std::runtime_error("ストリームへの書き込みエラー"); });
    Application::runHandler([] { throw std::bad_alloc(); });
    MessageBoxes::setStandIn(nullptr);

    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Kandrel");
    EXPECT_EQ(shown[0].text, "ファイル x を作成できません.");
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].buttons, QStringList{"OK"});
    EXPECT_EQ(shown[1].text, "ストリームへの書き込みエラー.");
    EXPECT_EQ(shown[2].text, "メモリが不足しています.");
}

} // namespace
