#pragma once

#include "shapes/kypolymesh.h"

// A copy of a polygon mesh that can drop the vertices no face refers to, as the copies a weld
// leaves behind, so a writer lists only the vertices its faces use.
class KyPolyMeshMapper : public KyPolyMesh
{
    Q_OBJECT
public:
    explicit KyPolyMeshMapper(const KyPolyMesh& mesh);
    ~KyPolyMeshMapper() override;

    void removeUnreferencedVertices();
};
