/*
 * Writes the header's fields, with zeros for the declaration and file sizes that U3DFile::write()
 * fills in at a fixed offset, so the fields before them must keep their widths.
 */
#include "u3dheaderblock.h"

#include "u3dbitstream.h"

U3DHeaderBlock::U3DHeaderBlock()
    : U3DBlock(kyType)
{
}

// With noCompression and definedUnits set the result is 0x4 | 0x8 = 0xC.
quint32 U3DHeaderBlock::getProfile() const
{
    return (extensible ? 0x2u : 0u) | (noCompression ? 0x4u : 0u) | (definedUnits ? 0x8u : 0u);
}

unsigned int U3DHeaderBlock::write(U3DBitStream& stream)
{
    stream.writeI16(0);
    stream.writeI16(0);
    stream.writeU32(getProfile());
    stream.writeU32(0);
    stream.writeU64(0);
    stream.writeU32(kyUtf8);
    if (definedUnits)
        stream.writeF64(unitsScalingFactor);
    return 0;
}
