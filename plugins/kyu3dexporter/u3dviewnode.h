#pragma once

#include "u3dnode.h"

// A view node with a fixed perspective: the camera's own lens and clipping are not carried over.
class U3DViewNode : public U3DNode
{
public:
    static constexpr quint32 kyType = 0xFFFFFF24;
    explicit U3DViewNode(const U3DString& name);
    unsigned int write(U3DBitStream& stream) override;
};
