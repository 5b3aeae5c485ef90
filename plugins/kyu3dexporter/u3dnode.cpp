/*
 * Keeps a node's parents and writes them as a count, then a name and 16 floats each. Subclasses
 * call writeParents() between their own name and resource name.
 */
#include "u3dnode.h"

#include "u3dbitstream.h"

U3DNode::U3DNode(quint32 type, const U3DString& name)
    : U3DBlock(type)
    , m_name(name)
{
}

unsigned int U3DNode::writeParents(U3DBitStream& stream)
{
    stream.writeU32(quint32(m_parents.count()));
    for (int i = 0; i < m_parents.count(); ++i) {
        const Parent& parent = m_parents[i];
        stream.writeString(parent.name);
        for (float value : parent.transform)
            stream.writeF32(value);
    }
    return 0;
}
