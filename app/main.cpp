/*
 * Sets up the process and its translations, then shows the main window and runs the event loop
 * until it ends.
 */
#include "app/TForm1.h"
#include "generated/Version.h"
#include "gui/Application.h"
#include "gui/Translations.h"
#include "platform/FileSizeLimit.h"
#include "platform/Language.h"

#include <exception>

int main(int argc, char* argv[]) {
    Application application(argc, argv);
    failWritesPastTheFileSizeLimit();
    // Declared outside the try block, so it still exists when the catch below reports an error.
    const Translations translations(userLanguage());
    try {
        Application::setTitle(QStringLiteral("Kandrel"));
        Application::setApplicationVersion(QString::fromLatin1(kandrelVersion));
        auto* form = new TForm1;
        form->show();
        application.exec();
    } catch (const std::exception& error) {
        Application::reportError(error);
    }
    return 0;
}
