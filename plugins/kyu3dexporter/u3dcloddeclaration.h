/*
 * Holds what a reader must know of a mesh in advance. The caller sets the public counts and adds
 * the shadings, and write() reads them when the file is written.
 */
#pragma once

#include "u3dblock.h"

// A CLOD mesh declaration: the mesh's counts and shadings at its one resolution.
class U3DClodDeclaration : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF31;
    static constexpr quint32 kyExcludeNormals = 0x1;

    struct Shading
    {
        quint32 attributes = 0;
        quint32 textureLayers = 1;
        quint32 originalId = 0;
    };

    explicit U3DClodDeclaration(const U3DString& name);
    unsigned int write(U3DBitStream& stream) override;
    void addShading(const Shading& shading) { m_shadings.append(shading); }

    // Keep these equal to the counts in the mesh's continuation, which writes its own copy.
    quint32 meshAttributes = 0;
    quint32 faceCount = 0;
    quint32 positionCount = 0;
    quint32 normalCount = 0;
    quint32 texCoordCount = 0;

private:
    U3DString m_name;
    U3DTList<Shading> m_shadings;
};
