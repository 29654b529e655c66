#pragma once

#include <string>
#include <string_view>

// The locale-aware text services of the platform (ICU here), on UTF-16 texts.

// Equal after case folding in the user's locale; nothing else is ignored.
bool caseFoldedEqual(std::u16string_view a, std::u16string_view b);

// Lower case by the rules of the user's locale (Turkish "I" becomes dotless "ı").
std::u16string lowerCaseInLocale(std::u16string_view text);

// Order in the user's locale with case and width ignored: negative, zero or positive.
int collateIgnoringCase(std::u16string_view a, std::u16string_view b);
// The same for UTF-8 texts, without a conversion first.
int collateIgnoringCaseUtf8(std::string_view a, std::string_view b);
