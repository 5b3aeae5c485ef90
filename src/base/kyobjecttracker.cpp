/*
 * Gives the tracker constructors, an assignment and a destructor that ignore their arguments and
 * hold no state.
 */
#include "base/kyobjecttracker.h"

KyObjectTracker::KyObjectTracker(const QString& name)
{
    Q_UNUSED(name);
}

KyObjectTracker::KyObjectTracker(const KyObjectTracker& other)
{
    Q_UNUSED(other);
}

KyObjectTracker& KyObjectTracker::operator=(const KyObjectTracker& other)
{
    Q_UNUSED(other);
    return *this;
}

KyObjectTracker::~KyObjectTracker() = default;
