// The user's language, from the locale variables as setlocale reads them.
#include "platform/Language.h"

#include <cstdlib>
#include <string_view>

Language userLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const std::string_view locale = value;
        const bool japanese = locale == "C" || locale == "POSIX" || locale.starts_with("C.") ||
                              locale.starts_with("ja");
        return japanese ? Language::Japanese : Language::English;
    }
    return Language::Japanese; // no locale at all: the C locale
}
