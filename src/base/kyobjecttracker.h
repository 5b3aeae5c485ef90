#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// A marker object for tracking where objects of a kind are made and destroyed under a memory
// profiler; it keeps nothing, and copying it changes nothing.
class KYCORE_EXPORT KyObjectTracker
{
public:
    explicit KyObjectTracker(const QString& name);
    KyObjectTracker(const KyObjectTracker& other);
    KyObjectTracker& operator=(const KyObjectTracker& other);
    virtual ~KyObjectTracker();
};
