#pragma once

#include "u3dclodbase.h"

// The base mesh of a subdivision mesh: each patch of its control mesh as two triangles, without
// further subdivision.
class KyU3DSubDMeshBase : public U3DClodBase
{
public:
    explicit KyU3DSubDMeshBase(const MeshResource& resource);
    unsigned int write(U3DBitStream& stream) override;
};
