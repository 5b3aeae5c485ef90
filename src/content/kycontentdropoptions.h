#pragma once

#include "base/kycoreexport.h"
#include "base/kyvec3.h"

#include <QtCore/QMetaType>
#include <QtCore/QPointer>

class KyNode;

// How one content drop on a viewport is to be applied: the viewport fills it, the content manager
// holds it while the dropped files open, and the importers place what they load by it.
class KYCORE_EXPORT KyContentDropOptions
{
public:
    enum DropMode : qint32 {
        DefaultLoad = 0,
        FitTo = 1,
        ParentTo = 2,
        ApplyTo = 3,
        PlaceAt = 4
    };

    KyContentDropOptions() = default;

    DropMode getDropMode() const { return m_mode; }
    void setDropMode(DropMode mode) { m_mode = mode; }
    // Not owned. A target deleted while its files open reads as none.
    KyNode* getDropTarget() const;
    void setDropTarget(KyNode* target);
    // In world space.
    KyVec3 getDropPoint() const { return m_point; }
    void setDropPoint(const KyVec3& point) { m_point = point; }

private:
    DropMode m_mode = DefaultLoad;
    QPointer<KyNode> m_target;
    KyVec3 m_point{0.0f, 0.0f, 0.0f};
};

// Scripts hand the options on as an opaque value.
Q_DECLARE_METATYPE(KyContentDropOptions*)
