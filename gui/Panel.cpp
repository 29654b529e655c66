/*
 * Keeps the bevel in QFrame's own frame shape, so no separate flag can disagree with it.
 */
#include "gui/Panel.h"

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
