#pragma once

// The languages the program speaks: its texts are written in Japanese, and the English
// catalog (i18n/en.po) holds their English.
enum class Language { Japanese, English };

// The language the user's locale asks for: Japanese under a Japanese locale and under C or
// POSIX, English under any other.
Language userLanguage();
