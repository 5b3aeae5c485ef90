#pragma once

#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kyvec3.h"

#include <QtCore/QList>

class KyNode;
class KyPoserJointParam;

// The Poser bone data of one node that a body or channel list touched: the vectors that
// "orientation" applies, the rotation axes as the rotate channels name them, and the smart parent
// that is applied once the whole file was read.
struct KyPz3NodeItem
{
    explicit KyPz3NodeItem(KyNode* itemNode)
        : node(itemNode)
    {
    }

    KyNode* node = nullptr;
    // In scene units.
    KyVec3 origin{0.0f, 0.0f, 0.0f};
    KyVec3 endPoint{0.0f, 0.0f, 0.0f};
    KyQuat orientation;
    // The rotate channels in the order they appear, and the order they make.
    short numRotAxes = 0;
    short rotAxes[3] = {0, 1, 2};
    KyRotationOrder rotationOrder;
    bool rotationOrderFixed = false;
    KyNode* smartParent = nullptr;
    // Not owned: the parameters that were made or found for this node.
    QList<KyPoserJointParam*> jointParams;
};
