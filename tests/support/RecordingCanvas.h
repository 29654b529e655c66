/*
 * Stands in for a painted surface: each drawing call appends a record to the list of its kind, for
 * a test to compare afterwards. Order is kept within a list, not between lists.
 */
#pragma once

#include "gui/Canvas.h"

#include <string>
#include <vector>

// A canvas that writes down what is drawn on it, with the colours in force at the time.
class RecordingCanvas : public Canvas {
public:
    struct Text {
        QPoint at;
        std::string text;
        QColor color;
        QColor background;
    };
    struct Icon {
        QPoint at;
        bool null;
    };

    void fillRect(const QRect& rect) override { fills.push_back({rect, brushColor}); }
    void textOut(int x, int y, std::string_view text) override {
        texts.push_back({{x, y}, std::string(text), textColor, brushColor});
    }
    void drawIcon(int x, int y, const QIcon& icon, QSize size) override {
        icons.push_back({{x, y}, icon.isNull()});
        // Overwritten by each call: only the last icon's size remains, as the records hold none.
        iconSize = size;
    }
    void drawFocusRect(const QRect& rect) override { focusRects.push_back(rect); }

    std::vector<std::pair<QRect, QColor>> fills;
    std::vector<Text> texts;
    std::vector<Icon> icons;
    std::vector<QRect> focusRects;
    QSize iconSize;
};
