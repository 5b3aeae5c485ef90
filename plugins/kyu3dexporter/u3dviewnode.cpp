/*
 * Writes a view node: its name and parents, then the name again to refer to the view resource of
 * that name, then constants.
 */
#include "u3dviewnode.h"

#include "u3dbitstream.h"

U3DViewNode::U3DViewNode(const U3DString& name)
    : U3DNode(kyType, name)
{
}

unsigned int U3DViewNode::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    writeParents(stream);
    stream.writeString(m_name);
    stream.writeU32(0);
    stream.writeF32(1.0f);
    stream.writeF32(1000.0f);
    stream.writeF32(30.0f);
    for (float value : {1.0f, 1.0f, 0.0f, 0.0f})
        stream.writeF32(value);
    stream.writeU32(0);
    stream.writeU32(0);
    return 0;
}
