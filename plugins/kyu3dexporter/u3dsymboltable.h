#pragma once

#include "u3dsymbollist.h"

#include <vector>

// One list per context: 0 stays empty, 1 to 1023 are the adaptive contexts.
class U3DSymbolTable : public U3DTList<U3DSymbolList>
{
public:
    static constexpr int kyContexts = 1024;
    // Every block section's coder makes a table: the lists arrive in one append, so the table
    // grows once instead of once per eight lists.
    U3DSymbolTable()
    {
        const std::vector<U3DSymbolList> empty(static_cast<size_t>(kyContexts));
        append(empty.data(), kyContexts);
    }
};
