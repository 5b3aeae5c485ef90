#pragma once

#include "u3dblock.h"

#include "base/kytsharedpointer.h"
#include "shapes/kygeometry.h"

// The base mesh continuation of a CLOD mesh: its positions, normals, texture coordinates and
// triangles. The mesh is held until the file is written, because continuations are written last.
class U3DClodBase : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF3B;
    static constexpr quint32 kyShadingContext = 1;

    struct MeshResource
    {
        U3DString name;
        KyTSharedPointer<KyGeometry> mesh;
        quint32 faceCount = 0;
        quint32 normalCount = 0;
        quint32 texCoordCount = 0;
        // 1 with texture coordinates, else 0.
        quint32 textureLayers = 1;
    };

    explicit U3DClodBase(const MeshResource& resource);
    const MeshResource& getResource() const { return m_resource; }

protected:
    // The name, chain index, counts, positions, normals and texture coordinates.
    void writeVertexData(U3DBitStream& stream, const float* normals);
    // One triangle's shading and corners: (vertex, normal, UV) per corner.
    void writeFace(U3DBitStream& stream, quint32 shading, const qint32 corners[3][3]);

private:
    MeshResource m_resource;
};
