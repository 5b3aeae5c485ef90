/*
 * Forwards each static call to one shared stack of toolbars, so all callers see the same current
 * toolbar.
 */
#include "actions/kyactionbarstack.h"

#include "actions/kytapplystack.h"

namespace {

KyTApplyStack<KyToolBar>& kyBarApplyStack()
{
    // Built on first use; the text is the message current() throws with when the stack is empty.
    static KyTApplyStack<KyToolBar> stack("No menu in KyActionBarStack");
    return stack;
}

} // namespace

void KyActionBarStack::push(KyToolBar* toolbar)
{
    kyBarApplyStack().push(toolbar);
}

KyToolBar* KyActionBarStack::pop()
{
    return kyBarApplyStack().pop();
}

KyToolBar* KyActionBarStack::current()
{
    return kyBarApplyStack().current();
}

int KyActionBarStack::depth()
{
    return kyBarApplyStack().depth();
}

void KyActionBarStack::popTo(int depth)
{
    kyBarApplyStack().popTo(depth);
}
