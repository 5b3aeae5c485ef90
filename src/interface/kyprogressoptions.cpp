/*
 * Stores the eight arguments as given. Nothing is checked or clamped here, so a negative step
 * count is kept as it is and the widget pointer may be null.
 */
#include "interface/kyprogressoptions.h"

KyProgressOptions::KyProgressOptions(const QString& info, int totalSteps, bool cancellable,
                                     QScrollArea* additionalInfoWidget, bool showCloseCheckbox,
                                     bool closeOnFinish, bool showTimeElapsed,
                                     bool showTimeEstimate)
    : m_info(info), m_totalSteps(totalSteps), m_cancellable(cancellable),
      m_additionalInfoWidget(additionalInfoWidget), m_showCloseCheckbox(showCloseCheckbox),
      m_closeOnFinish(closeOnFinish), m_showTimeElapsed(showTimeElapsed),
      m_showTimeEstimate(showTimeEstimate)
{
}
