#pragma once

#include "u3dblock.h"

// Opens a section of the file: what follows has this priority.
class U3DPriorityUpdate : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF15;
    explicit U3DPriorityUpdate(quint32 priority);
    unsigned int write(U3DBitStream& stream) override;
    quint32 getPriority() const { return m_priority; }

private:
    quint32 m_priority;
};
