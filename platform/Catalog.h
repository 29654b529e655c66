#pragma once

#include "platform/Language.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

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
