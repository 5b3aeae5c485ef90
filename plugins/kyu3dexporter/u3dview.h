#pragma once

#include "u3dblock.h"

// A view resource: one pass from the world root, without fog.
class U3DView : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF52;
    explicit U3DView(const U3DString& name);
    unsigned int write(U3DBitStream& stream) override;

private:
    U3DString m_name;
};
