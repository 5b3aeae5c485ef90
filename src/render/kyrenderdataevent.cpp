/*
 * The event's own handle keeps the bucket alive until the event goes.
 */
#include "render/kyrenderdataevent.h"

KyRenderDataEvent::KyRenderDataEvent(const KyRenderData& data)
    : QEvent(QEvent::Type(Type))
    , m_data(data)
{
}

KyRenderDataEvent::~KyRenderDataEvent() = default;
