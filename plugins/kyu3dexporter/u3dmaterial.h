#pragma once

#include "u3dblock.h"

// A material resource: which of its colours count, the colours, reflectivity and opacity.
class U3DMaterial : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF54;
    explicit U3DMaterial(const U3DString& name);
    unsigned int write(U3DBitStream& stream) override;

    quint32 attributes = 0;
    float reflectivity = 0.0f;
    float opacity = 0.0f;
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {1, 1, 1};
    float specular[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};

private:
    U3DString m_name;
};
