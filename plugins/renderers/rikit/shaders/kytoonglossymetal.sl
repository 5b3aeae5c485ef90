/* kytoonglossymetal: Glossy metal: metal whose highlight has a sharp edge. Cartoon style: the diffuse light falls into three bands and the highlight is all or nothing.
 * In process the renderer runs the same model as built-in code. */
#include "kysurface.h"

#define TOON 1

surface kytoonglossymetal(KY_SURFACE_PARAMETERS)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    Oi = Os;
    Ci = Os * Cs * AmbientColor * AmbientStrength
         + KY_SPECULAR_OPACITY * Cs * SpecularColor * SpecularStrength * kyspecular(Nf, V, KY_ROUGHNESS, 1, TOON);
}
