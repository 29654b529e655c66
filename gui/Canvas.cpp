/*
 * Paints through a borrowed QPainter, taking the colours and font from the canvas at the time of
 * each call. Whatever pen, brush or font a call sets stays on the painter afterwards.
 */
#include "gui/Canvas.h"

#include "gui/TextConversion.h"

#include <QFontMetrics>
#include <QPainter>

void PainterCanvas::fillRect(const QRect& rect) {
    painter_.fillRect(rect, brushColor);
}

void PainterCanvas::textOut(int x, int y, std::string_view text) {
    const QString shown = displayText(text);
    const QFontMetrics metrics(font);
    const QRect box(x, y, metrics.horizontalAdvance(shown), metrics.height());
    painter_.fillRect(box, brushColor);
    painter_.setFont(font);
    painter_.setPen(textColor);
    // drawText takes the baseline, not the top: y 10 with ascent 12 draws at 22.
    painter_.drawText(x, y + metrics.ascent(), shown);
}

void PainterCanvas::drawIcon(int x, int y, const QIcon& icon, QSize size) {
    if (!icon.isNull())
        icon.paint(&painter_, QRect(QPoint(x, y), size));
}

void PainterCanvas::drawFocusRect(const QRect& rect) {
    // The dotted rectangle of a focused list item.
    QPen pen(textColor, 1, Qt::DotLine);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's size, so 100x20 is drawn as
    // 99x19.
    painter_.drawRect(rect.adjusted(0, 0, -1, -1));
}
