/* kymetal: Metal: the highlight carries the surface colour; there is no diffuse part.
 * In process the renderer runs the same model as built-in code. */
#include "kysurface.h"

#define TOON 0

surface kymetal(KY_SURFACE_PARAMETERS)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    Oi = Os;
    Ci = Os * Cs * AmbientColor * AmbientStrength
         + KY_SPECULAR_OPACITY * Cs * SpecularColor * SpecularStrength * kyspecular(Nf, V, KY_ROUGHNESS, 0, TOON);
}
