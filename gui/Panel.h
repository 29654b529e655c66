#pragma once

#include <QFrame>

// A panel that other controls sit on, raised or flat.
class Panel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool Bevel READ hasBevel WRITE setBevel)

public:
    explicit Panel(QWidget* parent = nullptr);

    bool hasBevel() const;
    void setBevel(bool bevel);
};

// Keeps a child's right edge at the same distance from its parent's right edge when the
// parent is resized, so the child stretches with it (anchored left, top and right).
void anchorRight(QWidget* child);
