/*
 * Tags the event with type number 1007 and stores the step count.
 */
#include "base/kyprogressstepevent.h"

KyProgressStepEvent::KyProgressStepEvent(int numSteps)
    : QEvent(QEvent::Type(Type)), m_numSteps(numSteps)
{
}

KyProgressStepEvent::~KyProgressStepEvent() = default;
