#pragma once

struct KyEmbeddedMesh;

// The wire shapes shader lights are drawn as, one for each kind of light they imitate, kept by the
// plug-in itself and found by exact name: "RSLNullLightAvatar", "RSLPointlightAvatar",
// "RSLDistantlightAvatar" and "RSLSpotlightAvatar". Null for any other name.
const KyEmbeddedMesh* kyFindShaderLightAvatar(const char* name);

// The avatar of a light type (`KyShaderLight::LightType`); null for a type that has none.
const KyEmbeddedMesh* kyShaderLightAvatar(int lightType);
