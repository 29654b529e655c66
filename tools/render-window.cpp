// Renders the main window holding a few dozen entries to a PNG, to look at without a
// display: render-window OUT.png [FOLDER...]. Without folders it makes a sample folder. The
// locale chooses the language, as for the program.
#include "app/TForm1.h"
#include "gui/Application.h"
#include "gui/Translations.h"
#include "platform/Language.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Opening each file for writing is enough to create it with zero length, and the QFile destructor
// closes it at the end of each pass.
void makeSample(const QString& folder) {
    const char* names[] = {"01 序曲.mp3",
                           "02 Morning Song.mp3",
                           "03 夜想曲.wav",
                           "04 Interlude.mid",
                           "Live at the Hall (2019).wma",
                           "holiday.jpg",
                           "sunset.PNG",
                           "clip.avi",
                           "movie.mpg",
                           "notes.txt",
                           "readme",
                           "アルバム一覧.m3u",
                           "cover.bmp",
                           "a-very-long-file-name-that-needs-the-horizontal-scroll-bar.mp3"};
    QDir().mkpath(folder);
    for (const char* name : names) {
        QFile file(folder + "/" + QString::fromUtf8(name));
        file.open(QIODevice::WriteOnly);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Must run before the Application is built, since Qt picks its platform plugin during that
    // construction.
    Application::preferOffscreenPlatform();
    Application application(argc, argv);
    Application::setTitle(QStringLiteral("Kandrel"));
    const Translations translations(userLanguage());
    if (argc < 2) {
        std::fprintf(stderr, "usage: render-window OUT.png [FOLDER...]\n");
        return 2;
    }
    // Declared before the form so that it is destroyed after it; its destructor deletes the sample
    // folder.
    QTemporaryDir sample;
    // The argc check above keeps this range valid: with OUT.png alone argc is 2, both ends meet
    // and the list is empty.
    std::vector<std::string> folders(argv + 2, argv + argc);
    if (folders.empty()) {
        makeSample(sample.path() + "/音楽");
        folders.push_back((sample.path() + "/音楽").toStdString());
    }
    TForm1 form;
    // The form lives on the stack, so Qt must not delete it on close.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    form.WMDropFiles(folders);
    // Entries are still being taken in after the drop call returns, so events are pumped, sleeping
    // between them, until the form is ready to grab.
    while (form.isTakingIn())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    form.grab().save(QString::fromLocal8Bit(argv[1]));
    return 0;
}
