#pragma once

#include "base/kycoreexport.h"

class KyToolBar;

// The toolbars that the customize list rows insert their entries into while a list applies; the
// toolbar on top is the current one. It lives as long as the library and belongs to the GUI thread:
// applying must not run twice at once.
class KYCORE_EXPORT KyActionBarStack
{
public:
    static void push(KyToolBar* toolbar);
    static KyToolBar* pop();
    // The toolbar on top; throws "No menu in KyActionBarStack" when the stack holds none.
    static KyToolBar* current();
    static int depth();
    // Pops until the stack is back to that depth.
    static void popTo(int depth);

    KyActionBarStack() = delete;
};
