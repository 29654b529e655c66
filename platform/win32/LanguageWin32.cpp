// The user's language: the one of Windows' user interface.
#include "platform/Language.h"

#include <windows.h>

Language userLanguage() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese
                                                                        : Language::English;
}
