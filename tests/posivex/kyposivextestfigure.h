#pragma once

#include "base/kyvec3.h"

#include <QtCore/QString>

#include <vector>

class KyBone;
class KySkeleton;

// A small two-legged figure in the scene for the posing cases: a hip at the top, a spine with a
// left arm, and a left leg. Every bone has an object, so that it can take part in a drag.
class KyPosivexTestFigure
{
public:
    KyPosivexTestFigure();

    KySkeleton* figure = nullptr;
    KyBone* hip = nullptr;
    KyBone* abdomen = nullptr;
    KyBone* chest = nullptr;
    KyBone* shoulder = nullptr;
    KyBone* forearm = nullptr;
    KyBone* hand = nullptr;
    KyBone* thigh = nullptr;
    KyBone* shin = nullptr;

    std::vector<KyBone*> bones() const;
    KyBone* addBone(const char* name, KyBone* parent, const KyVec3& origin, const KyVec3& end);
};
