/*
 * Default construction allocates a fresh element buffer, throwing when allocation fails.
 */
#include "shapes/kyprimindexbuffer.h"

#include <new>

KyPrimIndexBuffer::KyPrimIndexBuffer()
{
    auto* buffer = new (std::nothrow) KyElementBuffer;
    if (!buffer)
        throw QString::fromLatin1("Out of Memory");
    m_buffer = buffer;
}
