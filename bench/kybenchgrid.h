#pragma once

#include "shapes/kypolymesh.h"

// The quads of a grid of side × side vertices numbered row by row, each corner's UV index its
// vertex's, added to the mesh in one edit (vertices and UV values are the caller's).
inline void kyBenchGridQuads(KyPolyMesh& mesh, int side)
{
    mesh.beginEdit();
    mesh.activateMaterial(0);
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int a = j * side + i;
            mesh.startFace();
            for (int v : {a, a + 1, a + side + 1, a + side})
                mesh.addFaceEdge(v, v);
            mesh.finishFace();
        }
    mesh.finishEdit();
}
