#pragma once

#include "base/kytsharedpointer.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <memory>

// The polygon shape's own state, shared by the sources of its parts (mesh, drawing, bump
// vectors, renderer output).
struct KyPolyShape::Private
{
    KyTSharedPointer<KyPolyMesh> mesh;
    // The mesh itself or its copy with the materials' UV sets; null until asked for again.
    mutable KyTSharedPointer<KyPolyMesh> working;
    // S (x, y, z) then T (x, y, z) per vertex of the geometry they were built from.
    std::unique_ptr<float[]> bump;
    int numBump = 0;
};
