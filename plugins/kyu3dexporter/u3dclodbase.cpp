/*
 * Writes the parts of a base mesh that do not depend on how its triangles are gathered, for a
 * subclass to call from its own write(). The vertex data goes first, since its counts tell a
 * reader how many triangles and indices follow. Both methods take their counts from the same
 * resource, so the index ranges agree with the arrays written.
 */
#include "u3dclodbase.h"

#include "u3dbitstream.h"

#include "shapes/kymap.h"

U3DClodBase::U3DClodBase(const MeshResource& resource)
    : U3DBlock(kyType)
    , m_resource(resource)
{
}

// The normals hold three floats each and are not read when normalCount is 0. The mesh must have
// UVs when texCoordCount is above 0.
void U3DClodBase::writeVertexData(U3DBitStream& stream, const float* normals)
{
    const MeshResource& r = m_resource;
    const int positions = r.mesh->getNumVertices();
    stream.writeString(r.name);
    stream.writeU32(0);
    stream.writeU32(r.faceCount);
    stream.writeU32(quint32(positions));
    stream.writeU32(r.normalCount);
    stream.writeU32(0);
    stream.writeU32(0);
    stream.writeU32(r.texCoordCount);
    // The scene's y-up turned to z-up: (x, y, z) becomes (x, -z, y).
    const KyPnt3* p = r.mesh->getVerticesPtr();
    for (int i = 0; i < positions; ++i) {
        stream.writeF32(p[i].x);
        stream.writeF32(-p[i].z);
        stream.writeF32(p[i].y);
    }
    for (quint32 i = 0; i < r.normalCount; ++i) {
        stream.writeF32(normals[3 * i]);
        stream.writeF32(-normals[3 * i + 2]);
        stream.writeF32(normals[3 * i + 1]);
    }
    if (r.texCoordCount > 0) {
        const float* uv = r.mesh->getUVs()->getPnt2ArrayPtr();
        for (quint32 i = 0; i < r.texCoordCount; ++i) {
            stream.writeF32(uv[2 * i]);
            // Each coordinate takes four floats, with v flipped: (0.25, 0.2) becomes (0.25, 0.8,
            // 0, 0).
            stream.writeF32(1.0f - uv[2 * i + 1]);
            stream.writeF32(0.0f);
            stream.writeF32(0.0f);
        }
    }
}

void U3DClodBase::writeFace(U3DBitStream& stream, quint32 shading, const qint32 corners[3][3])
{
    const MeshResource& r = m_resource;
    // The context carries the index range: with 24 vertices, positions are coded in kyStaticFull +
    // 24.
    const quint32 positionContext = U3DBitStream::kyStaticFull + quint32(r.mesh->getNumVertices());
    const quint32 normalContext = U3DBitStream::kyStaticFull + r.normalCount;
    const quint32 uvContext = U3DBitStream::kyStaticFull + r.texCoordCount;
    stream.writeCompressedU32(kyShadingContext, shading);
    for (int c = 0; c < 3; ++c) {
        stream.writeCompressedU32(positionContext, quint32(corners[c][0]));
        if (r.normalCount > 0)
            stream.writeCompressedU32(normalContext, quint32(corners[c][1]));
        // With no texture layers the corner's UV index is left out and its value is ignored.
        for (quint32 layer = 0; layer < r.textureLayers; ++layer)
            stream.writeCompressedU32(uvContext, quint32(corners[c][2]));
    }
}
