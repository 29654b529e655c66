#include "platform/Catalog.h"

#include "platform/CodePage.h"

#include <atomic>
#include <unordered_map>
#include <utility>

namespace {

// The English catalog in gettext's PO form, as i18n/en.po holds it.
constexpr std::string_view englishPo =
#include "generated/EnglishCatalog.inc"
    ;

std::atomic<Language> inUse{Language::Japanese};

// The text of a quoted PO string, its C escapes resolved.
std::string unquote(std::string_view quoted) {
    std::string text;
    const std::size_t first = quoted.find('"'), last = quoted.rfind('"');
    if (first == std::string_view::npos || last <= first)
        return text;
    for (std::size_t i = first + 1; i < last; ++i) {
        char c = quoted[i];
        if (c == '\\' && i + 1 < last) {
            c = quoted[++i];
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        text += c;
    }
    return text;
}

} // namespace

std::unordered_map<std::string, std::string> poTranslations(std::string_view po) {
    struct Entry {
        std::string id, text;
        bool fuzzy = false;
    };
    std::unordered_map<std::string, std::string> catalog;
    Entry entry;
    std::string* field = nullptr;
    bool flaggedFuzzy = false;
    const auto finishEntry = [&] {
        if (!entry.id.empty() && !entry.text.empty() && !entry.fuzzy)
            catalog.emplace(std::move(entry.id), std::move(entry.text));
        entry = {};
        field = nullptr;
    };
    while (!po.empty()) {
        const std::size_t end = po.find('\n');
        const std::string_view line = po.substr(0, end);
        po.remove_prefix(end == std::string_view::npos ? po.size() : end + 1);
        if (line.starts_with("#,")) {
            finishEntry();
            flaggedFuzzy = line.find("fuzzy") != std::string_view::npos;
        } else if (line.starts_with("msgid ")) {
            finishEntry();
            entry.fuzzy = std::exchange(flaggedFuzzy, false);
            entry.id = unquote(line);
            field = &entry.id;
        } else if (line.starts_with("msgstr ")) {
            entry.text = unquote(line);
            field = &entry.text;
        } else if (line.starts_with('"') && field) {
            *field += unquote(line);
        }
    }
    finishEntry();
    return catalog;
}

namespace {

std::string_view english(std::string_view japanese) {
    static const std::unordered_map<std::string, std::string> catalog = poTranslations(englishPo);
    const auto found = catalog.find(std::string(japanese));
    return found == catalog.end() ? japanese : std::string_view(found->second);
}

// "%1" to "%9" replaced by the arguments; what an argument brings in is not looked at again.
std::string substitute(std::string_view text, std::initializer_list<std::string_view> arguments) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t number = i + 1 < text.size() ? text[i + 1] - '1' : arguments.size();
        if (text[i] == '%' && number < arguments.size()) {
            result += arguments.begin()[number];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

void useLanguage(Language language) {
    inUse = language;
}

Language languageInUse() {
    return inUse;
}

std::string userText(std::string_view japanese, std::initializer_list<std::string_view> arguments) {
    // Our texts are UTF-8. Where the system code page is another (CP932 on Japanese
    // Windows), this is the one place to convert them, before the arguments, in that code
    // page already, go in.
    const std::string_view text = inUse == Language::English ? english(japanese) : japanese;
    return substitute(inSystemCodePage(text), arguments);
}
