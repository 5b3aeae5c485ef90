/* kydefaultshadow: the surface of shadow passes; only its opacity matters there, its colour is
 * the unlit surface colour. */
#include "kysurface.h"

surface kydefaultshadow(KY_BASE_PARAMETERS)
{
    Oi = Os;
    Ci = Os * Cs * DiffuseStrength;
}
