#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>

// The event an object posts to itself to rebuild or re-lay itself once, however many requests
// came in before it arrives: the poster keeps the one pending event, posts only when none is
// pending and forgets it on arrival.
class KYCORE_EXPORT KyPrivateRefreshEvent : public QEvent
{
public:
    enum : int { Type = 1004 };

    explicit KyPrivateRefreshEvent(int data = 0);
    ~KyPrivateRefreshEvent() override;

    int data() const;

private:
    int m_data;
};
