#pragma once

#include "u3dstring.h"

// A list of names, as the name registry and the shading lists hold them.
class U3DStringList : public U3DTList<U3DString>
{
};
