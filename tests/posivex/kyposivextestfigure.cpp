/*
 * Builds a fixed skeleton of eight bones in the global scene, so a core must be running before one
 * is constructed. Each bone is made after its parent, because addBone() needs the parent's
 * pointer, and bones() returns them in that same order. The arm runs along X at height 140, the
 * leg down from 100 to 10.
 */
#include "kyposivextestfigure.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

KyPosivexTestFigure::KyPosivexTestFigure()
{
    figure = new KySkeleton();
    figure->setObjectName(QStringLiteral("Figure"));
    figure->setLabel(QStringLiteral("Figure"));
    kyScene->addNode(figure);
    hip = addBone("hip", nullptr, KyVec3(0, 100, 0), KyVec3(0, 110, 0));
    abdomen = addBone("abdomen", hip, KyVec3(0, 110, 0), KyVec3(0, 125, 0));
    chest = addBone("chest", abdomen, KyVec3(0, 125, 0), KyVec3(0, 140, 0));
    shoulder = addBone("lShldr", chest, KyVec3(5, 140, 0), KyVec3(25, 140, 0));
    forearm = addBone("lForeArm", shoulder, KyVec3(25, 140, 0), KyVec3(45, 140, 0));
    hand = addBone("lHand", forearm, KyVec3(45, 140, 0), KyVec3(53, 140, 0));
    thigh = addBone("lThigh", hip, KyVec3(5, 100, 0), KyVec3(5, 55, 0));
    shin = addBone("lShin", thigh, KyVec3(5, 55, 0), KyVec3(5, 10, 0));
}

std::vector<KyBone*> KyPosivexTestFigure::bones() const
{
    return {hip, abdomen, chest, shoulder, forearm, hand, thigh, shin};
}

// Without a parent the bone hangs from the skeleton itself, as the hip does. Origin and end are
// given in the figure's coordinates, not relative to the parent.
KyBone* KyPosivexTestFigure::addBone(const char* name, KyBone* parent, const KyVec3& origin, const KyVec3& end)
{
    auto* bone = new KyBone();
    bone->setObjectName(QString::fromLatin1(name));
    bone->setLabel(QString::fromLatin1(name));
    kyScene->addNode(bone);
    if (parent)
        parent->addNodeChild(bone);
    else
        figure->addNodeChild(bone);
    bone->setOrigin(origin);
    bone->setEndPoint(end);
    bone->setObject(new KyObject());
    return bone;
}
