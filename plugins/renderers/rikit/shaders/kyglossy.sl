/* kyglossy: Glossy plastic: plastic whose highlight has a sharp edge.
 * In process the renderer runs the same model as built-in code. */
#include "kysurface.h"

#define TOON 0

surface kyglossy(KY_SURFACE_PARAMETERS)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    Oi = Os;
    Ci = Os * Cs * (AmbientColor * AmbientStrength + DiffuseStrength * kydiffuse(Nf, 0, TOON))
         + KY_SPECULAR_OPACITY * SpecularColor * SpecularStrength * kyspecular(Nf, V, KY_ROUGHNESS, 1, TOON);
}
