#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>
#include <QtCore/QString>

// Advances the progress by a number of steps from any thread.
class KYCORE_EXPORT KyProgressStepEvent : public QEvent
{
public:
    enum { Type = 1007 };

    explicit KyProgressStepEvent(int numSteps);
    ~KyProgressStepEvent() override;

    int getNumSteps() const { return m_numSteps; }

private:
    int m_numSteps;
};
