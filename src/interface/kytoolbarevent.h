#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>

// Posted by a toolbar to itself so that a run of changes to its items rebuilds its buttons once.
class KYCORE_EXPORT KyToolBarEvent : public QEvent
{
public:
    enum : int { Type = 1012 };

    KyToolBarEvent();
    ~KyToolBarEvent() override;
};
