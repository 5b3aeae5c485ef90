#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"

#include <QtCore/QtGlobal>

// One OpenGL buffer object, shared by reference count between copies of a mesh and between a mesh
// and its face groups. Target is the binding point (GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER) and
// Binding the state query that names the buffer bound there. The calls go to the current context;
// without one, nothing is made or bound.
template <unsigned int Target, unsigned int Binding>
class KyBufferObject : public KyRefCountedItem
{
public:
    KyBufferObject();
    // Deletes the buffer in the current context, or in the share context when none is current.
    ~KyBufferObject() override;
    KyBufferObject(const KyBufferObject&) = delete;
    KyBufferObject& operator=(const KyBufferObject&) = delete;

    unsigned int getName() const { return m_name; }
    // Binds the buffer unless the binding query already names it, so repeated binds cost no state
    // change.
    void bind() const;
    // Binds, then gives the buffer size bytes of storage filled from data (null data reserves).
    void setData(qint64 size, const void* data, unsigned int usage) const;
    // Binds, then replaces size bytes from offset.
    void setSubData(qint64 offset, qint64 size, const void* data) const;

    // The buffer bound to the target now.
    static unsigned int getBoundBuffer();
    // Binds name to the target without asking first; 0 unbinds.
    static void bindBuffer(unsigned int name);

private:
    unsigned int m_name = 0;
    // What the last glBufferData gave the buffer.
    mutable qint64 m_size = -1;
    mutable unsigned int m_usage = 0;
};

// GL_ARRAY_BUFFER and GL_ARRAY_BUFFER_BINDING: positions, normals and UVs.
using KyVertexBuffer = KyBufferObject<34962, 34964>;
// GL_ELEMENT_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER_BINDING: face indices.
using KyElementBuffer = KyBufferObject<34963, 34965>;

extern template class KYCORE_EXPORT KyBufferObject<34962, 34964>;
extern template class KYCORE_EXPORT KyBufferObject<34963, 34965>;
