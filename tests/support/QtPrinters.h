#pragma once

#include <ostream>

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

// GoogleTest prints these as values, not as the bytes of the object, when a check fails.
// Every widget test includes this header, so that all of a program's checks agree.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QRect& rect, std::ostream* out);
void PrintTo(const QPoint& point, std::ostream* out);
void PrintTo(const QColor& color, std::ostream* out);
