/*
 * Reads and writes position, rotation and scale together, at the one time kept in the record.
 */
#include "elements/kywstransform.h"

#include "elements/kynode.h"

KyWSTransform::KyWSTransform(const KyNode* node, KyTime time) : time(time)
{
    node->getWSTransform(time, position, rotation, scale);
}

void KyWSTransform::apply(KyNode* node) const
{
    node->setWSTransform(time, position, rotation, scale);
}
