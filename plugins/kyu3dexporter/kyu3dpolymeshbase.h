#pragma once

#include "u3dclodbase.h"

class KyPolyMesh;

// The base mesh of a polygon mesh: triangles as they are, quads split along their first
// diagonal, larger polygons as fans from their first corner.
class KyU3DPolyMeshBase : public U3DClodBase
{
public:
    explicit KyU3DPolyMeshBase(const MeshResource& resource);
    unsigned int write(U3DBitStream& stream) override;

    static quint32 countTriangles(const KyPolyMesh& mesh);
};
