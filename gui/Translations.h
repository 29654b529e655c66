#pragma once

#include "platform/Language.h"

#include <QTranslator>

// The program in one language for as long as this lives: our texts (the window's through
// its Qt Linguist translation, the core's through userText) and Qt's own, so that its
// dialogs speak the window's language. Japanese uses Qt's shipped translation when the
// system has it (Debian: qt6-translations-l10n); English needs none, being Qt's own.
class Translations {
public:
    explicit Translations(Language language);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

private:
    Language previous_;
    QTranslator own_;
    QTranslator qt_;
};
