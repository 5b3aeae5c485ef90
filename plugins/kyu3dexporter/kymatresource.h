#pragma once

#include "u3dmaterial.h"

class KyMaterial;

// The material resource of a scene material: every colour enabled, the default material's
// ambient and specular weighted by their strengths.
class KyMatResource : public U3DMaterial
{
public:
    KyMatResource(const U3DString& name, const KyMaterial* material);
};
