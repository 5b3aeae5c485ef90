/*
 * Describes a light by public fields that the caller sets before the file is written; the light
 * node finds it by its name.
 */
#pragma once

#include "u3dblock.h"

// A light resource.
class U3DLight : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF51;
    // The values are written to the file as one byte, so they must not be renumbered.
    enum LightType : quint8 { Ambient = 0, Directional = 1, Point = 2, Spot = 3 };

    explicit U3DLight(const U3DString& name);
    unsigned int write(U3DBitStream& stream) override;

    bool enabled = true;
    bool specular = true;
    bool spotDecay = true;
    LightType lightType = Ambient;
    float color[3] = {1, 1, 1};
    float attenuation[3] = {1, 1, 1};
    float spotAngle = 0.0f;
    float intensity = 1.0f;

private:
    U3DString m_name;
};
