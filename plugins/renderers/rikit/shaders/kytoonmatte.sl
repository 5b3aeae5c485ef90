/* kytoonmatte: Matte: the lit colour alone, Cs times the diffuse light, no highlight. Cartoon style: the diffuse light falls into three bands and the highlight is all or nothing.
 * In process the renderer runs the same model as built-in code. */
#include "kysurface.h"

#define TOON 1

surface kytoonmatte(KY_SURFACE_PARAMETERS)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    Oi = Os;
    Ci = Os * Cs * (AmbientColor * AmbientStrength + DiffuseStrength * kydiffuse(Nf, 0, TOON));
}
