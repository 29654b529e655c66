/*
 * Switches the program's language and installs at most one translator, then undoes both on
 * destruction.
 */
#include "gui/Translations.h"

#include "platform/Catalog.h"

#include <QCoreApplication>
#include <QLibraryInfo>

Translations::Translations(Language language)
    : previous_(languageInUse()) {
    useLanguage(language);
    if (language == Language::English) {
        if (own_.load(QStringLiteral(":/i18n/kandrel_en.qm")))
            QCoreApplication::installTranslator(&own_);
    } else if (qt_.load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qt_);
    }
}

Translations::~Translations() {
    // Removing a translator that was never installed does nothing, so both are removed without
    // checking which was loaded.
    QCoreApplication::removeTranslator(&own_);
    QCoreApplication::removeTranslator(&qt_);
    useLanguage(previous_);
}
