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
