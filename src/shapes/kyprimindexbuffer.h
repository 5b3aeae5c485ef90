#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"
#include "shapes/kybufferobject.h"

// The element buffer through which a face group draws one kind of primitive, with the primitive
// mode and the number of indices it is drawn with. A value: copies share the buffer object, which
// goes with the last of them.
class KYCORE_EXPORT KyPrimIndexBuffer
{
public:
    // No indices, GL_TRIANGLES, and a new element buffer.
    KyPrimIndexBuffer();

    int getCount() const { return m_count; }
    void setCount(int count) { m_count = count; }
    unsigned int getMode() const { return m_mode; }
    void setMode(unsigned int mode) { m_mode = mode; }
    KyElementBuffer* getBuffer() const { return m_buffer.getPointer(); }

    bool operator==(const KyPrimIndexBuffer& other) const
    {
        return m_count == other.m_count && m_mode == other.m_mode && m_buffer == other.m_buffer;
    }

private:
    int m_count = 0;
    unsigned int m_mode = 4;
    KyTSharedPointer<KyElementBuffer> m_buffer;
};
