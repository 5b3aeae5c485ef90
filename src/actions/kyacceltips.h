#pragma once

#include "base/kycoreexport.h"

class KyAction;

// The tips of a built-in action: the help texts filed under its class name, followed by its
// current key in parentheses (" (Ctrl+N)"), or nothing without a key.
class KYCORE_EXPORT KyAccelTips
{
public:
    // Takes the help texts again and puts the current key after them. Without help texts the
    // key follows the tips the action had, the suffix of an earlier key taken off first.
    static void update(KyAction* action);
};
