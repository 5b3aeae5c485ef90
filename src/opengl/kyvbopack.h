#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "shapes/kybufferobject.h"

class KyPrimIndexBuffer;

// For one draw call: which of a mesh's buffer objects feed the vertex, normal and texture
// coordinate arrays. It binds them as client arrays and draws a face group's index buffers through
// them, leaving no array enabled and no buffer bound. It owns no geometry. Needs a current context.
class KYCORE_EXPORT KyVBOPack
{
public:
    static constexpr int kMaxTexUnits = 8;

    // The unit count is the context's GL_MAX_TEXTURE_UNITS, at most 8.
    KyVBOPack();

    void setArraysUsed(bool vertices, bool normals, bool texCoords);
    // How many texture-coordinate sets, from unit 0 up, are bound.
    void setNumTexCoordSets(int sets) { m_numTexCoordSets = sets; }
    int getNumTexUnits() const { return m_numTexUnits; }

    void setVertexBuffer(const KyVertexBuffer* buffer, int components, unsigned int type, int stride);
    void setNormalBuffer(const KyVertexBuffer* buffer, unsigned int type, int stride);
    // Ignored for a unit outside 0 … unit count − 1.
    void setTexCoordBuffer(const KyVertexBuffer* buffer, int unit, int components, unsigned int type, int stride);

    // Disables every client array, then enables and points the used ones whose buffers hold data.
    void bindVBOs() const;
    // Inside a push and pop of the client arrays: binds them and draws every entry with
    // glDrawElements, binding an entry's index buffer only when another is bound.
    void drawPrimIndexBuffers(const KyTArray<KyPrimIndexBuffer>& buffers) const;

private:
    struct Binding
    {
        bool set = false;
        const KyVertexBuffer* buffer = nullptr;
        int components = 0;
        unsigned int type = 0;
        int stride = 0;
    };
    bool hasData(const Binding& binding) const;

    Binding m_vertex;
    Binding m_normal;
    Binding m_tex[kMaxTexUnits];
    bool m_useVertices = false;
    bool m_useNormals = false;
    bool m_useTexCoords = false;
    int m_numTexCoordSets = 0;
    int m_numTexUnits = 0;
};
