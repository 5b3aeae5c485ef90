#pragma once

#include "base/kyvec3.h"

#include <QtCore/QString>

#include <vector>

class KyBone;
class KyMaterial;
class KyNode;
class KyPolyMesh;
class KySkeleton;

namespace KyObjExportTest {

// A face of a test mesh: its corners (vertex indices, which are also its UV indices) and the
// index of its material in the shape's list.
struct Face
{
    std::vector<int> corners;
    int material = 0;
};

// A polygon mesh of the points, one UV value per point (u = x, v = y), and the faces.
KyPolyMesh* mesh(const std::vector<KyVec3>& points, const std::vector<Face>& faces);
// Gives the node an object whose one polygon shape holds the mesh and the materials, and builds
// the object's posed geometry.
void giveShape(KyNode* node, KyPolyMesh* mesh, const std::vector<KyMaterial*>& materials);
// A bone below parent (or the skeleton when parent is null), named and labelled name.
KyBone* addBone(KySkeleton* skeleton, KyNode* parent, const QString& name);
// A figure "Figure" labelled "Figure 1" in the scene, with the bones hip and chest (below hip),
// both in the scene too and without shapes.
KySkeleton* addFigure(KyBone** hip, KyBone** chest);
// A unit quad in the z = 0 plane with its lower left corner at (x, y), in material 0.
KyPolyMesh* quad(float x, float y);
// A material of that name.
KyMaterial* material(const QString& name);
// Builds the node's posed geometry again.
void rebuild(KyNode* node);

} // namespace KyObjExportTest
