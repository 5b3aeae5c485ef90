/*
 * Tags the event with type number 1006 and copies the arguments into it, so it can outlive the
 * sender's variables.
 */
#include "base/kyprogressstartevent.h"

KyProgressStartEvent::KyProgressStartEvent(const QString& label, int totalSteps, bool cancellable,
                                           bool showTimeElapsed)
    : QEvent(QEvent::Type(Type)), m_label(label), m_totalSteps(totalSteps),
      m_cancellable(cancellable), m_showTimeElapsed(showTimeElapsed)
{
}

KyProgressStartEvent::~KyProgressStartEvent() = default;
