/*
 * Writes a light resource field by field, in a fixed order that does not depend on the light's
 * type.
 */
#include "u3dlight.h"

#include "u3dbitstream.h"

U3DLight::U3DLight(const U3DString& name)
    : U3DBlock(kyType)
    , m_name(name)
{
}

unsigned int U3DLight::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    // The defaults set all three flags, giving 7.
    stream.writeU32((enabled ? 0x1u : 0u) | (specular ? 0x2u : 0u) | (spotDecay ? 0x4u : 0u));
    stream.writeU8(lightType);
    for (float c : color)
        stream.writeF32(c);
    // Colours take four floats; the fourth is fixed.
    stream.writeF32(1.0f);
    for (float a : attenuation)
        stream.writeF32(a);
    stream.writeF32(spotAngle);
    stream.writeF32(intensity);
    return 0;
}
