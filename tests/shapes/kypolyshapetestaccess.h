#pragma once

// The polygon shape's inner parts for the cases: its working mesh, its bump vectors and one
// material group drawn on its own, without the buffer update that draw does first.
#include "opengl/kydrawstyle.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kypolyshape_p.h"

class KyPolyShapeTestAccess
{
public:
    static KyPolyMesh* working(const KyPolyShape& shape) { return shape.d->working.getPointer(); }
    static const float* bump(const KyPolyShape& shape) { return shape.d->bump.get(); }
    static int numBump(const KyPolyShape& shape) { return shape.d->numBump; }
    static void drawMaterialGroup(const KyPolyShape& shape, int i, const KyDrawStyle& style, const KyPolyMesh& mesh)
    {
        shape.drawMaterialGroup(i, style, &mesh);
    }
};
