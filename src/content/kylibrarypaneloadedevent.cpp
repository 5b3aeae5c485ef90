/*
 * Hands the event number from the class's own enum to QEvent.
 */
#include "content/kylibrarypaneloadedevent.h"

KyLibraryPaneLoadedEvent::KyLibraryPaneLoadedEvent()
    : QEvent(QEvent::Type(Type))
{
}

KyLibraryPaneLoadedEvent::~KyLibraryPaneLoadedEvent() = default;
