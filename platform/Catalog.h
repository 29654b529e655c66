#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

// The languages the program speaks: its texts are written in Japanese, and the English
// catalog (i18n/en.po) holds their English.
enum class Language { Japanese, English };

// The language the user's locale asks for: Japanese under a Japanese locale and under C or
// POSIX, English under any other.
Language userLanguage();

// The language userText speaks from now on; Japanese until one is chosen.
void useLanguage(Language language);
Language languageInUse();

// The translations of a catalog in gettext's PO form: each msgid with its msgstr, leaving
// out the header and the entries that are untranslated or marked fuzzy.
std::unordered_map<std::string, std::string> poTranslations(std::string_view po);

// Every text of ours that a user reads passes through here: `japanese`, the text as the
// source writes it, comes back in the language in use, as a text in the system code page,
// with "%1", "%2"... replaced by `arguments` (texts in the system code page already, such
// as paths, which pass unchanged). A text the catalog lacks stays Japanese.
std::string userText(std::string_view japanese,
                     std::initializer_list<std::string_view> arguments = {});
