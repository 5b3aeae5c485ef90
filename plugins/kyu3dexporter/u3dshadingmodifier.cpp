/*
 * Writes the shader names a model uses, as a count of lists and then each list's own count and
 * names. The lists keep the order in which they were added, one per material group.
 */
#include "u3dshadingmodifier.h"

#include "u3dbitstream.h"

U3DShadingModifier::U3DShadingModifier(const U3DString& name)
    : U3DBlock(kyType)
    , m_name(name)
{
}

unsigned int U3DShadingModifier::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    stream.writeU32(1);
    stream.writeU32(15);
    stream.writeU32(quint32(m_lists.count()));
    for (int i = 0; i < m_lists.count(); ++i) {
        const U3DStringList& list = m_lists[i];
        stream.writeU32(quint32(list.count()));
        for (int k = 0; k < list.count(); ++k)
            stream.writeString(list[k]);
    }
    return 0;
}
