/*
 * Writes Qt values in readable form for failed checks: text in quotes, rectangles and points by
 * their numbers, colours as #AARRGGBB, so that a differing alpha shows.
 */
#include "support/QtPrinters.h"

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
         << rect.height() << ")";
}

void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "QPoint(" << point.x() << ", " << point.y() << ")";
}

void PrintTo(const QColor& color, std::ostream* out) {
    *out << "QColor(" << color.name(QColor::HexArgb).toStdString() << ")";
}
