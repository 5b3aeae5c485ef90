#pragma once

#include "u3dblock.h"

// The file header: version 0.0, the profile, and the two sizes that are patched once the file is
// written.
class U3DHeaderBlock : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0x00443355;
    static constexpr quint32 kyUtf8 = 106;

    U3DHeaderBlock();
    unsigned int write(U3DBitStream& stream) override;

    quint32 getProfile() const;

    bool extensible = false;
    bool noCompression = false;
    bool definedUnits = false;
    double unitsScalingFactor = 1.0;
};
