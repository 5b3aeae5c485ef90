#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "shapes/kybufferobject.h"

class KyPrimIndexBuffer;

// The buffer objects one draw reads its vertex arrays from: positions, normals and texture
// coordinates on up to two texture units, with their layouts. drawPrimIndexBuffers binds them and
// draws a face group's element buffers through them.
class KYCORE_EXPORT KyVBOPack
{
public:
    static constexpr int kMaxTexUnits = 2;

    KyVBOPack();

    void setVertexBuffer(const KyVertexBuffer* buffer, int components, unsigned int type, int stride);
    void setNormalBuffer(const KyVertexBuffer* buffer, unsigned int type, int stride);
    // unit counts from 0 (GL_TEXTURE0); units beyond the pack's are ignored.
    void setTexCoordBuffer(const KyVertexBuffer* buffer, int unit, int components, unsigned int type, int stride);
    // Which of the arrays set are drawn from.
    void setArraysUsed(bool vertex, bool normal, bool texUnit0, bool texUnit1 = false);

    // Inside a client-attribute push and pop: binds the used arrays, then draws every record with
    // glDrawElements, binding a record's element buffer only when another is bound. Afterwards both
    // buffer targets are unbound and pending OpenGL errors are logged. Nothing without a context.
    void drawPrimIndexBuffers(const KyTArray<KyPrimIndexBuffer>& buffers) const;

private:
    struct Array
    {
        const KyVertexBuffer* buffer = nullptr;
        int components = 0;
        unsigned int type = 0;
        int stride = 0;
        bool used = false;
    };
    Array m_vertex;
    Array m_normal;
    Array m_tex[kMaxTexUnits];
};
