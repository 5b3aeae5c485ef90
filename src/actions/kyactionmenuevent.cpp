/*
 * Gives the event the type number that KyActionMenu::event looks for.
 */
#include "actions/kyactionmenuevent.h"

KyActionMenuEvent::KyActionMenuEvent()
    : QEvent(QEvent::Type(Type))
{
}

KyActionMenuEvent::~KyActionMenuEvent() = default;
