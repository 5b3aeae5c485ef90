#pragma once

#include "u3dsymbollist.h"

// One list per context: 0 stays empty, 1 to 1023 are the adaptive contexts.
class U3DSymbolTable : public U3DTList<U3DSymbolList>
{
public:
    static constexpr int kyContexts = 1024;
    U3DSymbolTable()
    {
        for (int i = 0; i < kyContexts; ++i)
            append(U3DSymbolList());
    }
};
