#pragma once

// A shape over one mesh that hands out working copies of it and draws nothing: what an object
// needs to build its world-space mesh in a benchmark.
#include "shapes/kyshape.h"
#include "shapes/kyvertexmesh.h"

class KyBenchShape : public KyShape
{
public:
    explicit KyBenchShape(KyVertexMesh* mesh) : m_mesh(mesh) {}
    KyVertexMesh* getModifiableGeom(bool) const override { return m_mesh->getModifiableGeom(false); }
    void draw(const KyDrawStyle&, const KyGeometry*, const KyNode*) const override {}
    void render(const KyRenderSettings&, const KyGeometry*, const KyNode*) const override {}
    KyGeometry* getGeometry() const override { return m_mesh; }

private:
    KyTSharedPointer<KyVertexMesh> m_mesh;
};
