/*
 * Sets or unsets three locale variables on construction and puts the former values back on
 * destruction. The environment belongs to the whole process, so other threads see the change too.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The locale variables for a scope: each set to a value, or unset.
class ScopedLocale {
public:
    ScopedLocale(std::optional<std::string> all, std::optional<std::string> messages,
                 std::optional<std::string> lang) {
        const std::pair<const char*, std::optional<std::string>> values[] = {
            {"LC_ALL", all}, {"LC_MESSAGES", messages}, {"LANG", lang}};
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The old value is copied before set() runs, as setenv() may invalidate what getenv()
            // returned. An unset variable is kept as nullopt, distinct from an empty one.
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            set(name, value);
        }
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    ~ScopedLocale() {
        for (const auto& [name, value] : saved_)
            set(name, value);
    }

private:
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};
