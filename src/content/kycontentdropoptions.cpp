/*
 * Defined here because QPointer's conversions need KyNode as a complete type.
 */
#include "content/kycontentdropoptions.h"

#include "elements/kynode.h"

KyNode* KyContentDropOptions::getDropTarget() const
{
    return m_target.data();
}

void KyContentDropOptions::setDropTarget(KyNode* target)
{
    m_target = target;
}
