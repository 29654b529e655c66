/*
 * Turns exceptions into modal error boxes. notify catches a std::exception that leaves Qt's event
 * delivery and hands it to reportError, which picks the text by exception type, lets
 * errorReportText punctuate it and shows it over the active window. The title set by setTitle
 * heads each box.
 */
#include "gui/Application.h"

#include "gui/MessageBox.h"
#include "gui/TextConversion.h"
#include "platform/Catalog.h"
#include "platform/CodePage.h"

#include <exception>
#include <new>

namespace {
QString& applicationTitle() {
    static QString title;
    return title;
}
} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv) {}

void Application::preferOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString Application::title() {
    return applicationTitle();
}

void Application::setTitle(const QString& title) {
    applicationTitle() = title;
    setApplicationName(title);
}

std::string Application::errorReportText(const std::string& message) {
    if (message.empty())
        return message;
    const CodePage codePage = systemCodePage();
    std::size_t last = message.size() - 1;
    // Steps back over trail bytes to the byte that starts the last character, stopping at 0 at the
    // latest.
    while (last > 0 && !codePage.startsCharacter(message, last))
        --last;
    // The cast keeps bytes from 0x80 up above '.', even where char is signed. "Failed" gains a
    // full stop; "Done!" stays, as '!' is 0x21 and '.' is 0x2E.
    return static_cast<unsigned char>(message[last]) > '.' ? message + "." : message;
}

void Application::reportError(const std::string& message) {
    MessageRequest request;
    request.title = title();
    request.text = displayText(errorReportText(message));
    request.icon = QMessageBox::Critical;
    request.buttons = {QStringLiteral("OK")};
    MessageBoxes::show(activeWindow(), request);
}

void Application::reportError(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        reportError(userText("メモリが不足しています"));
    else
        reportError(std::string(error.what()));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportError(error);
    }
    return false;
}
