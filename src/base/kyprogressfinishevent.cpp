/*
 * Tags the event with type number 1008; it carries no data.
 */
#include "base/kyprogressfinishevent.h"

KyProgressFinishEvent::KyProgressFinishEvent() : QEvent(QEvent::Type(Type)) {}

KyProgressFinishEvent::~KyProgressFinishEvent() = default;
