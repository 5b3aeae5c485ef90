/*
 * Writes a material resource: its attribute bits, four colours of three floats, and two scalars.
 * All colours are written whatever the attributes say.
 */
#include "u3dmaterial.h"

#include "u3dbitstream.h"

U3DMaterial::U3DMaterial(const U3DString& name)
    : U3DBlock(kyType)
    , m_name(name)
{
}

unsigned int U3DMaterial::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    stream.writeU32(attributes);
    for (const float* colour : {ambient, diffuse, specular, emissive})
        for (int i = 0; i < 3; ++i)
            stream.writeF32(colour[i]);
    stream.writeF32(reflectivity);
    stream.writeF32(opacity);
    return 0;
}
