#pragma once

#include "base/kycoreexport.h"
#include "elements/kyelement.h"

#include <QtCore/QObject>

// An element that stands in the scene. Cameras, lights, skeletons and bones derive from it; the
// scene owns every node, and properties that refer to nodes hold plain references to them.
class KYCORE_EXPORT KyNode : public KyElement
{
    Q_OBJECT
public:
    Q_INVOKABLE KyNode();
    ~KyNode() override;

signals:
    void transformChanged();
    // The scene took the node out; it still exists.
    void removed();
};
