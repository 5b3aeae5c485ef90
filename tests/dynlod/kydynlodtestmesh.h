#pragma once

#include "base/kybox3.h"
#include "base/kyvec3.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class KyNode;
class KyPolyMesh;
class KyPolyShape;
class KySkeleton;

// A small polygon mesh described in plain values: the faces' corners, the material and face
// group of each face, and the materials' names in index order.
struct KyDynLodTestMesh
{
    struct Face
    {
        std::vector<int> corners;
        int material = 0;
        QString group;
    };

    std::vector<KyVec3> vertices;
    std::vector<Face> faces;
    QStringList materials = {QStringLiteral("Skin")};

    // A new shape (the caller owns it) with one UV per vertex, u = the vertex's index.
    KyPolyShape* makeShape() const;
    // The faces of a mesh as corner lists of vertex positions, triangles, then quads, then
    // polygons, each with its material's name.
    static QStringList describe(const KyPolyMesh* mesh, const KyPolyShape* shape);
    // The same mesh as an OBJ file's text, its positions divided by scale (the importer's
    // default multiplies them back).
    QString objText(double scale = 243.84) const;
    // A prop of that name in the scene, showing this mesh.
    KyNode* addProp(const QString& name) const;
    // A figure in the scene whose bones, each the child of the one before, show these meshes.
    static KySkeleton* addFigure(const QString& name, const std::vector<std::pair<QString, KyDynLodTestMesh>>& bones);
    // A unit square at x..x+1 in the plane z = 0, in face group group.
    static KyDynLodTestMesh square(float x, const QString& group = QString());
    // The meshes side by side as one mesh.
    static KyDynLodTestMesh joined(const std::vector<KyDynLodTestMesh>& parts);
    // This mesh written as an OBJ file of the test home with its positions as they are, and
    // imported as the user imports it, the importer's options dialog accepted on the scale given
    // (1 is 100 %): the new prop, null when the import failed.
    KyNode* importProp(const QString& name, double scale) const;
    // The scale the OBJ importer offers next time, as a user's earlier choice leaves it.
    static void rememberObjScale(double scale);
    // The box of the base vertices that the active level's faces use.
    static KyBox3 levelBox(const KyPolyMesh* mesh);
};
