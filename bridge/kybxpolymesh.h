/*
 * Declares the mesh adapter, which keeps one core mesh pointer and, from the first face request
 * on, the mesh's three face arrays.
 */
#pragma once

#include "kybxadapter.h"

class KyPolyMesh;
struct KyPolygon;
struct KyQuad;
struct KyTriangle;

// A polygon mesh read straight from the core's arrays; it owns nothing.
class KyBxPolyMesh : public KyBxAdapter<IKyBxPolyMesh>
{
public:
    explicit KyBxPolyMesh(KyPolyMesh* mesh);

    int getNumVertices() override;
    const KyBxVec3* getVertices() override;
    const KyBxVec3* getNormals() override;
    const KyBxVec2* getUVs() override;
    int getNumTriangles() override;
    IKyBxPolygon* getTriangle(int index) override;
    int getNumQuads() override;
    IKyBxPolygon* getQuad(int index) override;
    int getNumPolygons() override;
    IKyBxPolygon* getPolygon(int index) override;

private:
    void takeFaces();

    KyPolyMesh* m_mesh;
    // Set by takeFaces; while it is false the three pointers below are null and say nothing about
    // the mesh.
    bool m_facesTaken = false;
    const KyTriangle* m_tris = nullptr;
    const KyQuad* m_quads = nullptr;
    const KyPolygon* m_polys = nullptr;
};
