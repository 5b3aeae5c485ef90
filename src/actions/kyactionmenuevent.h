#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>

// The event an action menu posts to itself so that any number of changes cost one rebuild of its
// toolkit menu.
class KYCORE_EXPORT KyActionMenuEvent : public QEvent
{
public:
    enum { Type = 1011 };

    KyActionMenuEvent();
    ~KyActionMenuEvent() override;
};
