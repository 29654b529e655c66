#pragma once

#include <exception>
#include <string>

#include <QApplication>

// The application object. An exception that leaves an event handler is reported in a
// modal error box under the application's title, and the program goes on. The program's
// own handlers run through runHandler, so their exceptions never unwind through Qt, which
// is not built to pass them on; notify catches whatever else gets that far.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // For programs that draw without a display (tests, tools, benchmarks): the offscreen
    // platform, unless another is chosen. Call before the application object is made.
    static void preferOffscreenPlatform();

    static QString title();
    static void setTitle(const QString& title);

    // Shows the report of an error with this message.
    static void reportError(const std::string& message);
    // The report's text: the message, with "." after it when its last character sorts
    // after "." (letters, digits and every Japanese character).
    static std::string errorReportText(const std::string& message);

    // Runs an event handler, reporting an exception that leaves it.
    template <typename Handler> static void runHandler(Handler&& handler) {
        try {
            handler();
        } catch (const std::exception& error) {
            reportError(error);
        }
    }
    // The report of an exception: its message, or the platform's words for running out of
    // memory.
    static void reportError(const std::exception& error);

    bool notify(QObject* receiver, QEvent* event) override;
};
