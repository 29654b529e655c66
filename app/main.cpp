#include "Application.h"
#include "TForm1.h"
#include "Version.h"

#include <exception>

int main(int argc, char* argv[]) {
    Application application(argc, argv);
    try {
        Application::setTitle(QStringLiteral("Kandrel"));
        Application::setApplicationVersion(QString::fromLatin1(kandrelVersion));
        auto* form = new TForm1;
        form->FormCreate();
        form->show();
        application.exec();
    } catch (const std::exception& error) {
        Application::reportError(error.what());
    }
    return 0;
}
