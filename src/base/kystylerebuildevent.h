#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>

// Rebuilds the interface style once, however many colour changes came before it arrived.
class KYCORE_EXPORT KyStyleRebuildEvent : public QEvent
{
public:
    enum { Type = 1015 };

    KyStyleRebuildEvent();
    ~KyStyleRebuildEvent() override;
};
