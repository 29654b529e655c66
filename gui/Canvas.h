#pragma once

#include <string_view>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>

class QPainter;

// The drawing surface that an owner-drawn control hands to its item drawing: a fill
// colour, a text colour and a font, set before the item is drawn and used by the calls.
class Canvas {
public:
    virtual ~Canvas() = default;

    QColor brushColor;
    QColor textColor;
    QFont font;

    virtual void fillRect(const QRect& rect) = 0;
    // Draws `text` (in the system code page) with its top-left corner at (x, y) on the fill
    // colour.
    virtual void textOut(int x, int y, std::string_view text) = 0;
    // Draws `icon` scaled to `size` at (x, y); a null icon draws nothing.
    virtual void drawIcon(int x, int y, const QIcon& icon, QSize size) = 0;
    virtual void drawFocusRect(const QRect& rect) = 0;
};

// A canvas that paints through a QPainter.
class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QPainter& painter)
        : painter_(painter) {}

    void fillRect(const QRect& rect) override;
    void textOut(int x, int y, std::string_view text) override;
    void drawIcon(int x, int y, const QIcon& icon, QSize size) override;
    void drawFocusRect(const QRect& rect) override;

private:
    QPainter& painter_;
};
