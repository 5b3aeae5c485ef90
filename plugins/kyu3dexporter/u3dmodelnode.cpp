/*
 * Writes the node's name, its parents, its resource's name and the visibility value for both
 * sides.
 */
#include "u3dmodelnode.h"

#include "u3dbitstream.h"

U3DModelNode::U3DModelNode(const U3DString& name)
    : U3DNode(kyType, name)
{
}

unsigned int U3DModelNode::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    writeParents(stream);
    stream.writeString(m_name);
    stream.writeU32(3);
    return 0;
}
