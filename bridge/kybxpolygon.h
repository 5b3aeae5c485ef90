#pragma once

#include "kybxadapter.h"

struct KyHalfEdge;

// One face of a mesh: its corners in the mesh's face record and its material index.
class KyBxPolygon : public KyBxAdapter<IKyBxPolygon>
{
public:
    KyBxPolygon(int numCorners, const KyHalfEdge* corners, int material);

    int getNumVertices() override;
    int getVertexIndex(int corner) override;
    int getMaterialIndex() override;
    int getUVIndex(int corner) override;

private:
    int m_numCorners;
    const KyHalfEdge* m_corners;
    int m_material;
};
