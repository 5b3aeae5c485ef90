#pragma once

#include "u3dnode.h"

// A light node that places the light resource of its own name.
class U3DLightNode : public U3DNode
{
public:
    static constexpr quint32 kyType = 0xFFFFFF23;
    explicit U3DLightNode(const U3DString& name);
    unsigned int write(U3DBitStream& stream) override;
};
