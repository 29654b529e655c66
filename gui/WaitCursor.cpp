/*
 * Pushes and pops Qt's stack of override cursors, so each begin needs its end.
 */
#include "gui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

void WaitCursor::begin() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void WaitCursor::end() {
    QGuiApplication::restoreOverrideCursor();
}
