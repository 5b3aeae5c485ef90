#pragma once

#include "u3dtlist.h"

// The counts of one adaptive context, indexed by symbol; symbol 0 is the escape.
class U3DSymbolList : public U3DTList<short>
{
};
