#pragma once

#include "u3dblock.h"

#include <QtCore/QByteArray>

// One image of a texture, its encoded bytes carried whole.
class U3DTextureContinuation : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF5C;
    U3DTextureContinuation(const U3DString& name, quint32 index, const QByteArray& bytes);
    unsigned int write(U3DBitStream& stream) override;

private:
    U3DString m_name;
    quint32 m_index;
    QByteArray m_bytes;
};
