#pragma once

#include "u3dnode.h"

// A model node that shows the model resource of its own name from both sides.
class U3DModelNode : public U3DNode
{
public:
    static constexpr quint32 kyType = 0xFFFFFF22;
    explicit U3DModelNode(const U3DString& name);
    unsigned int write(U3DBitStream& stream) override;
};
