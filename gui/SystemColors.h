#pragma once

#include <QColor>

// The colour of an inactive window's title bar, as the Windows desktop paints it.
inline QColor inactiveCaptionColor() {
    return QColor(191, 205, 219);
}
