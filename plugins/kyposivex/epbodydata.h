#pragma once

#include "base/kyvec3.h"

#include <ode/ode.h>

class KyBone;

// One bone of the rigid-body model: its body, the joints that tie it to its parent's body and to
// the world, its place in the figure's tree, what it does in the current drag, and its limits
// and angles per axis (X, Y, Z) in model radians.
struct EpBodyData
{
    dBodyID body = nullptr;
    dJointID joint = nullptr;
    dJointID motor = nullptr;
    dJointID pinBall = nullptr;
    dJointID pinFixed = nullptr;
    bool hinge = false;
    int parent = -1;
    int childCount = 0;
    int depth = 0;
    bool active = true;
    bool onDragPath = false;
    bool pathActive = false;
    bool pinned = false;
    bool anchored = false;
    bool onPinChain = false;
    int pathDepthBase = 0;
    float mass = 1.0f;
    float lower[3] = {0.0f, 0.0f, 0.0f};
    float upper[3] = {0.0f, 0.0f, 0.0f};
    float reference[3] = {0.0f, 0.0f, 0.0f};
    float current[3] = {0.0f, 0.0f, 0.0f};
    KyVec3 anchor;
    KyVec3 centreOffset;
    KyVec3 endOffset;
    KyBone* node = nullptr;
};
