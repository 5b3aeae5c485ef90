/*
 * Passes the class's own type number to QEvent, so receivers can recognise it by type().
 */
#include "base/kystylerebuildevent.h"

KyStyleRebuildEvent::KyStyleRebuildEvent() : QEvent(QEvent::Type(Type)) {}

KyStyleRebuildEvent::~KyStyleRebuildEvent() = default;
