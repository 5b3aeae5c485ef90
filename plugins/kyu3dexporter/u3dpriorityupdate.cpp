/*
 * Writes the priority as the block's one field; U3DFile places these between blocks.
 */
#include "u3dpriorityupdate.h"

#include "u3dbitstream.h"

U3DPriorityUpdate::U3DPriorityUpdate(quint32 priority)
    : U3DBlock(kyType)
    , m_priority(priority)
{
}

unsigned int U3DPriorityUpdate::write(U3DBitStream& stream)
{
    stream.writeU32(m_priority);
    return 0;
}
