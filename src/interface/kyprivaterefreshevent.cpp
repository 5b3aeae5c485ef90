/*
 * Carries one int, fixed at construction, under the event number in Type.
 */
#include "interface/kyprivaterefreshevent.h"

KyPrivateRefreshEvent::KyPrivateRefreshEvent(int data)
    : QEvent(QEvent::Type(Type)), m_data(data)
{
}

KyPrivateRefreshEvent::~KyPrivateRefreshEvent() = default;

int KyPrivateRefreshEvent::data() const
{
    return m_data;
}
