#pragma once

#include <QFont>

// A font asked for by its Windows name and height in pixels: the Japanese Windows faces
// first, then IPA fonts, which have the same character widths.
QFont gothicFont(int pixelHeight = 12);             // "ＭＳ ゴシック", fixed pitch
QFont proportionalGothicFont(int pixelHeight = 12); // "ＭＳ Ｐゴシック"
