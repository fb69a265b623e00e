/*
 * Tells whether an event on a link label opens it: any mouse-button release, or a key press of
 * Return, Enter or Space.
 */
#include "app/PageControls.h"

#include <QKeyEvent>

bool isLinkActivation(const QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    // The cast is sound only because the type was checked as KeyPress just above.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}
