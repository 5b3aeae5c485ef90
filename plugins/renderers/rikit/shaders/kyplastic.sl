/* kyplastic: Plastic: the lit colour plus a white Blinn highlight.
 * In process the renderer runs the same model as built-in code. */
#include "kysurface.h"

#define TOON 0

surface kyplastic(KY_SURFACE_PARAMETERS)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    Oi = Os;
    Ci = Os * Cs * (AmbientColor * AmbientStrength + DiffuseStrength * kydiffuse(Nf, 0, TOON))
         + KY_SPECULAR_OPACITY * SpecularColor * SpecularStrength * kyspecular(Nf, V, KY_ROUGHNESS, 0, TOON);
}
