/*
 * Builds fonts from a list of family names, tried in order, and a height in pixels, which keeps
 * the size independent of the screen's resolution.
 */
#include "gui/Fonts.h"

#include <QStringList>

namespace {
QFont fontOf(const QStringList& families, int pixelHeight) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    return font;
}
} // namespace

QFont gothicFont(int pixelHeight) {
    return fontOf(QStringList() << u"ＭＳ ゴシック"_qs << u"MS Gothic"_qs << u"IPAGothic"_qs,
                  pixelHeight);
}

QFont proportionalGothicFont(int pixelHeight) {
    return fontOf(QStringList() << u"ＭＳ Ｐゴシック"_qs << u"MS PGothic"_qs << u"IPAPGothic"_qs,
                  pixelHeight);
}
