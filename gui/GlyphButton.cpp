/*
 * Paints a push button in two layers: the style draws the button without content, then the icon
 * and the text go on top where glyphRect and captionRect place them.
 */
#include "gui/GlyphButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
// Inside the button's frame.
constexpr int frame = 2;
} // namespace

GlyphButton::GlyphButton(QWidget* parent)
    : QPushButton(parent) {
    setIconSize(QSize(glyphSize, glyphSize));
}

QRect GlyphButton::glyphRect() const {
    return {frame, (height() - glyphSize) / 2, glyphSize, glyphSize};
}

QRect GlyphButton::captionRect() const {
    // right() is the last pixel inside the glyph, hence the 1: 19 + 1 + 4 puts the caption at 24,
    // and a button 100 wide leaves it 74.
    const int left = glyphRect().right() + 1 + spacing;
    return {left, 0, width() - left - frame, height()};
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Emptied so that the style does not draw its own centred text and icon as well.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const int shift = isDown() ? 1 : 0;
    const QRect glyph = glyphRect().translated(shift, shift);
    icon().paint(&painter, glyph, Qt::AlignCenter, mode);
    painter.drawItemText(captionRect().translated(shift, shift), Qt::AlignLeft | Qt::AlignVCenter,
                         palette(), isEnabled(), text(), QPalette::ButtonText);
}
