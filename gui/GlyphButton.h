#pragma once

#include <QPushButton>

// A push button with an 18 by 18 glyph at its left edge, with no margin, and its caption
// after it.
class GlyphButton : public QPushButton {
    Q_OBJECT

public:
    explicit GlyphButton(QWidget* parent = nullptr);

    static constexpr int glyphSize = 18;
    // Between the glyph and the caption.
    static constexpr int spacing = 4;

    // Where the glyph and the caption go in the button.
    QRect glyphRect() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
