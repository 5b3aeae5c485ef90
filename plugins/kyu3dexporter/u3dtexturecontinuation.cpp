/*
 * Writes the texture's name, the image's index and its bytes as they are; the byte count is not
 * written here but in the texture's declaration.
 */
#include "u3dtexturecontinuation.h"

#include "u3dbitstream.h"

U3DTextureContinuation::U3DTextureContinuation(const U3DString& name, quint32 index, const QByteArray& bytes)
    : U3DBlock(kyType)
    , m_name(name)
    , m_index(index)
    , m_bytes(bytes)
{
}

unsigned int U3DTextureContinuation::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    stream.writeU32(m_index);
    stream.writeBytes(m_bytes.constData(), m_bytes.size());
    return 0;
}
