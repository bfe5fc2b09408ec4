/*
 * Keeps at most one override cursor of its own on Qt's stack, whatever the sequence of cursor
 * changes.
 */
#include "vcl/screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace vcl {

namespace {

QCursor shapeOf(int cursor) {
    return cursor == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor;
}

} // namespace

void TScreen::SetCursor(int cursor) {
    if (cursor == cursor_) {
        return;
    }
    // Default to hourglass pushes, a change between two other cursors replaces the top, and the
    // return to default pops.
    if (cursor_ == crDefault) {
        QGuiApplication::setOverrideCursor(shapeOf(cursor));
    } else if (cursor == crDefault) {
        QGuiApplication::restoreOverrideCursor();
    } else {
        QGuiApplication::changeOverrideCursor(shapeOf(cursor));
    }
    cursor_ = cursor;
}

TScreen* Screen() {
    static TScreen screen;
    return &screen;
}

} // namespace vcl
