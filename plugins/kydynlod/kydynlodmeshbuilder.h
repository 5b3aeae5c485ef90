#pragma once

#include <QtCore/QString>

#include <vector>

class KyMRMShape;
class KyPolyMesh;
class KyPolyShape;

// The geometry work of adding a level of detail. A level shares the base mesh's vertex list, so
// every vertex of an imported mesh is matched to a base vertex by position, and only the faces
// whose corners all matched are rebuilt on the base vertices. Nothing is decimated here: the
// lower resolutions come from files the user imports.
class KyDynLodMeshBuilder
{
public:
    // Per axis, strict, in scene units.
    static constexpr double matchTolerance = 0.005;

    // A new multi-resolution shape whose facet set 0 "Base" holds the polygon shape's materials
    // (the same objects), vertices, UV list, UV sets and faces.
    static KyMRMShape* convertToMRMShape(const KyPolyShape* polyShape);
    // Appends a facet set named levelName, which becomes the active one.
    static void buildPropLevel(const KyPolyShape* levelShape, KyMRMShape* mrmShape, const QString& levelName);
    // The same with only the face group of the bone's name; no group, no facet set.
    static void buildBoneLevel(const KyPolyShape* levelShape, KyMRMShape* mrmShape, const QString& boneName,
                               const QString& levelName);
    // A new shape of that face group's faces alone (the caller owns it), or null.
    static KyPolyShape* extractFaceGroupShape(const KyPolyShape* levelShape, const QString& groupName);

    // For every level vertex the lowest base index within the tolerance, or -1. Goes through a
    // grid of cells a little over twice the tolerance wide, so only the eight cells nearest a
    // vertex are searched.
    static std::vector<int> matchVertices(const KyPolyMesh* level, const KyPolyMesh* base);
    // The plain search in index order, which the grid must agree with; kept as the reference of
    // the checks and the benchmark.
    static std::vector<int> matchVerticesLinear(const KyPolyMesh* level, const KyPolyMesh* base);
};
