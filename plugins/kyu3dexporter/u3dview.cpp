/*
 * Writes a view resource as a fixed run of fields in which only the name varies; their order and
 * width are the format.
 */
#include "u3dview.h"

#include "u3dbitstream.h"

U3DView::U3DView(const U3DString& name)
    : U3DBlock(kyType)
    , m_name(name)
{
}

unsigned int U3DView::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    stream.writeU32(1);
    stream.writeString(U3DString());
    stream.writeU32(0);
    stream.writeU32(1);
    for (int i = 0; i < 4; ++i)
        stream.writeF32(0.0f);
    stream.writeF32(0.0f);
    stream.writeF32(0.0f);
    return 0;
}
