/*
 * Formats byte counts in decimal units and seconds as clock text, rounding to what is shown.
 */
#include "list/Measures.h"

#include "platform/Catalog.h"

#include <cstdio>
#include <iterator>

std::string sizeText(std::uint64_t bytes) {
    if (bytes < 1000)
        return userText("%1 バイト", {std::to_string(bytes)});
    constexpr const char* units[] = {"kB", "MB", "GB", "TB", "PB"};
    double size = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    // From 999.95 on, "%.1f" would print 1000.0, so the next unit is taken: 999950 bytes become
    // "1.0 MB".
    for (; size >= 999.95 && unit + 1 < std::size(units); ++unit)
        size /= 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", size, units[unit]);
    return text;
}

std::string timeText(double seconds) {
    // Rounded before it is split, so 59.6 gives "1:00", not "0:60".
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}
