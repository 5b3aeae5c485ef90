/*
 * Builds an event of type 1010 carrying filename and merge flag.
 */
#include "base/kyopenfileevent.h"

KyOpenFileEvent::KyOpenFileEvent(const QString& filename, bool merge)
    : QEvent(QEvent::Type(Type)), m_filename(filename), m_merge(merge)
{
}

KyOpenFileEvent::~KyOpenFileEvent() = default;
