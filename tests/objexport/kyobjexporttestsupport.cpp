/*
 * Builds the small scenes that the export tests work on: flat meshes, materials, bones and a
 * figure of two bones. A mesh from mesh() or quad() goes through giveShape(), which hangs it on a
 * node and poses it, so the node is ready when that call returns. A test that edits a mesh later
 * has to call rebuild() itself. The figure helper also needs the global scene to exist.
 */
#include "kyobjexporttestsupport.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "render/kymaterial.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

namespace KyObjExportTest {

KyPolyMesh* mesh(const std::vector<KyVec3>& points, const std::vector<Face>& faces)
{
    auto* m = new KyPolyMesh;
    for (const KyVec3& p : points)
        m->addVertex(p);
    KyMap* uvs = m->getUVs();
    uvs->setNumValues(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        const float uv[2] = {points[i].x, points[i].y};
        uvs->setPnt2Value(int(i), uv);
    }
    m->beginEdit();
    for (const Face& f : faces) {
        // The material is made current before the face is started, since it applies to the faces
        // that follow.
        m->activateMaterial(f.material);
        m->startFace();
        for (int c : f.corners)
            m->addFaceEdge(c, c);
        m->finishFace();
    }
    m->finishEdit();
    return m;
}

void giveShape(KyNode* node, KyPolyMesh* mesh, const std::vector<KyMaterial*>& materials)
{
    auto* object = new KyObject;
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    for (KyMaterial* m : materials)
        shape->addMaterial(m);
    object->addShape(shape);
    node->setObject(object);
    // This has to follow setObject(), because rebuild() does nothing for a node without an object.
    rebuild(node);
}

KyBone* addBone(KySkeleton* skeleton, KyNode* parent, const QString& name)
{
    auto* bone = new KyBone;
    bone->setName(name.toUtf8().constData());
    (parent ? parent : static_cast<KyNode*>(skeleton))->addNodeChild(bone);
    return bone;
}

KySkeleton* addFigure(KyBone** hip, KyBone** chest)
{
    auto* figure = new KySkeleton;
    figure->setName("Figure");
    figure->setLabel(QStringLiteral("Figure 1"));
    kyScene->addNode(figure);
    *hip = addBone(figure, nullptr, QStringLiteral("hip"));
    *chest = addBone(figure, *hip, QStringLiteral("chest"));
    kyScene->addNode(*hip);
    kyScene->addNode(*chest);
    return figure;
}

KyPolyMesh* quad(float x, float y)
{
    // For quad(0, 1) the corners are (0, 1), (1, 1), (1, 2), (0, 2), so its corners 0 and 1 lie on
    // corners 3 and 2 of quad(0, 0). The weld tests rely on this order.
    return mesh({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}, {{{0, 1, 2, 3}, 0}});
}

KyMaterial* material(const QString& name)
{
    auto* m = new KyMaterial;
    m->setName(name.toUtf8().constData());
    return m;
}

void rebuild(KyNode* node)
{
    if (KyObject* object = node->getObject())
        object->update(*node, false);
}

} // namespace KyObjExportTest
