#pragma once

#include <array>
#include <string_view>

#include <QFontMetrics>
#include <QHash>

// Measures the width of texts in one font as the sum of their characters' advances, each
// character measured once: fast enough to measure every name of a long list at each drop.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);

    // `text` is in the system code page.
    int width(std::string_view text);

private:
    int advance(char32_t character);

    QFontMetrics metrics_;
    std::array<int, 128> ascii_;
    QHash<char32_t, int> others_;
};
