#pragma once

#include "base/kyquat.h"
#include "base/kyvec3.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class KyNode;
class QTreeWidgetItem;

// One record of a BVH file's hierarchy: a joint's OFFSET line, one of its channels, an End Site,
// or the MOTION line. The records of one file form one flat list in file order; the matching, the
// import dialog, the bone maps and the motion all work on that list.
struct CBvhHeader
{
    enum Kind {
        None = 0,
        Joint = 1,
        EndSite = 2,
        Xposition = 3,
        Yposition = 4,
        Zposition = 5,
        Xrotation = 6,
        Yrotation = 7,
        Zrotation = 8,
        Xscale = 9,
        Yscale = 10,
        Zscale = 11,
    };

    QString name;
    QString mappedName;
    int depth = 0;
    KyNode* mappedNode = nullptr;
    KyVec3 offset;
    KyVec3 position;
    KyVec3 endPosition;
    int kind = None;
    bool enabled = true;
    QTreeWidgetItem* item = nullptr;
    QTreeWidgetItem* figureItem = nullptr;
    CBvhHeader* parent = nullptr;
    KyQuat restLocalRot;
    KyQuat restWorldRot;
};

// The list owns its records; parents point into it, so records never move once appended.
using CBvhHeaderList = std::vector<std::unique_ptr<CBvhHeader>>;
