/*
 * Forwards each call to one shared stack of menus. A caller notes depth() before it pushes and
 * hands it to popTo() to get back to that state.
 */
#include "actions/kyactionmenustack.h"

#include "actions/kytapplystack.h"

namespace {

KyTApplyStack<KyActionMenu>& kyMenuApplyStack()
{
    // Built at the first call and shared by all callers.
    static KyTApplyStack<KyActionMenu> stack("No menu in KyActionMenuStack");
    return stack;
}

} // namespace

void KyActionMenuStack::push(KyActionMenu* menu)
{
    kyMenuApplyStack().push(menu);
}

KyActionMenu* KyActionMenuStack::pop()
{
    return kyMenuApplyStack().pop();
}

KyActionMenu* KyActionMenuStack::current()
{
    return kyMenuApplyStack().current();
}

int KyActionMenuStack::depth()
{
    return kyMenuApplyStack().depth();
}

void KyActionMenuStack::popTo(int depth)
{
    kyMenuApplyStack().popTo(depth);
}
