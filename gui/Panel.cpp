#include "gui/Panel.h"

#include <QEvent>

Panel::Panel(QWidget* parent)
    : QFrame(parent) {
    setBevel(true);
}

bool Panel::hasBevel() const {
    return frameShape() != QFrame::NoFrame;
}

void Panel::setBevel(bool bevel) {
    setFrameStyle(bevel ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
    setLineWidth(1);
}

namespace {

class RightAnchor : public QObject {
public:
    explicit RightAnchor(QWidget* child)
        : QObject(child)
        , child_(child)
        , margin_(child->parentWidget()->width() - child->geometry().right()) {
        child->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            QRect geometry = child_->geometry();
            geometry.setRight(child_->parentWidget()->width() - margin_);
            child_->setGeometry(geometry);
        }
        return false;
    }

private:
    QWidget* child_;
    int margin_;
};

} // namespace

void anchorRight(QWidget* child) {
    new RightAnchor(child);
}
