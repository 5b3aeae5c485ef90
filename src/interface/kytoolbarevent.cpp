/*
 * Gives the event its fixed type number, passed to QEvent on construction.
 */
#include "interface/kytoolbarevent.h"

KyToolBarEvent::KyToolBarEvent()
    : QEvent(QEvent::Type(Type))
{
}

KyToolBarEvent::~KyToolBarEvent() = default;
