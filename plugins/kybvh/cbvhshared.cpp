/*
 * Creates the one shared state on first use, ends an operation's records and recognises bone
 * nodes.
 */
#include "cbvhshared.h"

#include "elements/kynode.h"

CBvhShared& CBvhShared::instance()
{
    static CBvhShared shared;
    return shared;
}

void CBvhShared::clearRecords()
{
    joints.clear();
    bones.clear();
    figure = nullptr;
}

bool CBvhShared::isBone(const KyNode* node)
{
    return node && node->inherits("KyBone");
}
