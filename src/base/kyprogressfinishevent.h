#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>

// Ends a level of progress from any thread.
class KYCORE_EXPORT KyProgressFinishEvent : public QEvent
{
public:
    enum { Type = 1008 };

    KyProgressFinishEvent();
    ~KyProgressFinishEvent() override;
};
