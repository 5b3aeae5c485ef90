/*
 * Writes the node's name, its parents, and the name again as the reference to its light resource.
 */
#include "u3dlightnode.h"

#include "u3dbitstream.h"

U3DLightNode::U3DLightNode(const U3DString& name)
    : U3DNode(kyType, name)
{
}

unsigned int U3DLightNode::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    writeParents(stream);
    stream.writeString(m_name);
    return 0;
}
