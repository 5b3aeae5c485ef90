#pragma once

#include "base/kycoreexport.h"

class KyActionMenu;

// The action menus that the customize list rows insert their entries into while a list applies; the
// menu on top is the current one. It lives as long as the library and belongs to the GUI thread:
// applying must not run twice at once.
class KYCORE_EXPORT KyActionMenuStack
{
public:
    static void push(KyActionMenu* menu);
    static KyActionMenu* pop();
    // The menu on top; throws "No menu in KyActionMenuStack" when the stack holds none.
    static KyActionMenu* current();
    static int depth();
    // Pops until the stack is back to that depth.
    static void popTo(int depth);

    KyActionMenuStack() = delete;
};
