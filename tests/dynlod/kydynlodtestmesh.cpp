/*
 * Turns a mesh given as plain vertices and faces into what the level-of-detail tests need: a
 * shape, OBJ text, or a prop or figure in the scene. makeShape() is the common step behind
 * addProp() and addFigure(), while importProp() goes through objText() and the application's
 * import manager instead. describe() and levelBox() work the other way and read a finished mesh
 * back for comparison. The scene functions use the global kyScene and kyApp, so a core must be
 * running before they are called.
 */
#include "kydynlodtestmesh.h"

#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "fileio/kyimportmgr.h"

#include "base/kypolygon.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

KyPolyShape* KyDynLodTestMesh::makeShape() const
{
    auto* shape = new KyPolyShape;
    // Materials are added in list order, so a face's material number is an index into the shape's
    // materials as well.
    for (const QString& name : materials) {
        auto* material = new KyDefaultMaterial;
        material->setObjectName(name);
        shape->addMaterial(material);
    }
    auto* mesh = new KyPolyMesh;
    shape->setPolyMesh(mesh);
    for (const KyVec3& p : vertices)
        mesh->addVertex(p);
    mesh->beginEdit(true);
    for (size_t i = 0; i < vertices.size(); ++i) {
        // One UV per vertex in the same order makes both indices equal, which is why addFaceEdge()
        // below takes v twice. Vertex 2 gets (2, 0.5), so a mixed-up UV index can be told from its
        // u value.
        const float uv[2] = {float(i), 0.5f};
        mesh->getUVs()->appendPnt2Value(uv);
    }
    for (const Face& face : faces) {
        // The active group carries over from face to face. Clearing it first keeps a face without
        // a group out of the group of the face before it.
        mesh->deactivateAllFaceGroups();
        if (!face.group.isEmpty())
            mesh->activateFaceGroup(face.group);
        // Group and material are set before startFace(), as they are state of the mesh that the
        // new face takes on.
        mesh->activateMaterial(face.material);
        mesh->startFace();
        for (const int v : face.corners)
            mesh->addFaceEdge(v, v);
        mesh->finishFace();
    }
    mesh->finishEdit();
    return shape;
}

QStringList KyDynLodTestMesh::describe(const KyPolyMesh* mesh, const KyPolyShape* shape)
{
    QStringList out;
    auto add = [&](int material, const KyHalfEdge* corners, int count) {
        QStringList points;
        for (int c = 0; c < count; ++c) {
            const KyVec3 p = mesh->getVertex(corners[c].vertIdx);
            points << QStringLiteral("(%1 %2 %3)").arg(p.x).arg(p.y).arg(p.z);
        }
        // A material number the shape has no material for is shown as "?" instead of failing, so
        // the mismatch appears in the compared text.
        const KyMaterial* m = shape->getMaterial(material);
        out << QStringLiteral("%1 %2").arg(m ? m->objectName() : QStringLiteral("?"), points.join(QLatin1Char(' ')));
    };
    for (int i = 0; i < mesh->getNumTris(); ++i) {
        const KyTriangle f = mesh->getTri(i);
        add(f.material, f.edges, 3);
    }
    for (int i = 0; i < mesh->getNumQuads(); ++i) {
        const KyQuad f = mesh->getQuad(i);
        add(f.material, f.edges, 4);
    }
    for (int i = 0; i < mesh->getNumPolys(); ++i) {
        const KyPolygon f = mesh->getPoly(i);
        add(f.material, f.edges, f.numEdges);
    }
    return out;
}

QString KyDynLodTestMesh::objText(double scale) const
{
    QString text;
    // Twelve significant digits keep the division accurate enough for the importer to multiply it
    // back: 1 / 243.84 is written as 0.00410104986877.
    for (const KyVec3& p : vertices)
        text += QStringLiteral("v %1 %2 %3\n")
                    .arg(double(p.x) / scale, 0, 'g', 12)
                    .arg(double(p.y) / scale, 0, 'g', 12)
                    .arg(double(p.z) / scale, 0, 'g', 12);
    for (const Face& face : faces) {
        if (!face.group.isEmpty())
            text += QStringLiteral("g %1\n").arg(face.group);
        text += QStringLiteral("usemtl %1\n").arg(materials.value(face.material));
        QStringList corners;
        // OBJ counts vertices from 1, so the corners 0 1 2 3 are written as "f 1 2 3 4".
        for (const int v : face.corners)
            corners << QString::number(v + 1);
        text += QStringLiteral("f %1\n").arg(corners.join(QLatin1Char(' ')));
    }
    return text;
}

KyNode* KyDynLodTestMesh::addProp(const QString& name) const
{
    auto* node = new KyNode;
    node->setName(name.toUtf8().constData());
    // The object has to be attached first, because the shape is added through getObject().
    node->setObject(new KyObject);
    node->getObject()->addShape(makeShape());
    kyScene->addNode(node);
    return node;
}

KySkeleton* KyDynLodTestMesh::addFigure(const QString& name, const std::vector<std::pair<QString, KyDynLodTestMesh>>& bones)
{
    auto* skeleton = new KySkeleton;
    skeleton->setName(name.toUtf8().constData());
    // The first bone hangs on the skeleton and each later one on the bone before it: hip, chest
    // and head become a chain, not three siblings.
    KyNode* parent = skeleton;
    std::vector<KyBone*> made;
    for (const auto& [boneName, mesh] : bones) {
        auto* bone = new KyBone;
        bone->setName(boneName.toUtf8().constData());
        bone->setObject(new KyObject);
        bone->getObject()->addShape(mesh.makeShape());
        parent->addNodeChild(bone);
        parent = bone;
        made.push_back(bone);
    }
    // The skeleton enters the scene before its bones, and the bones follow in chain order once the
    // hierarchy is complete.
    kyScene->addNode(skeleton);
    for (KyBone* bone : made)
        kyScene->addNode(bone);
    return skeleton;
}

KyDynLodTestMesh KyDynLodTestMesh::square(float x, const QString& group)
{
    KyDynLodTestMesh mesh;
    mesh.vertices = {KyVec3(x, 0, 0), KyVec3(x + 1, 0, 0), KyVec3(x + 1, 1, 0), KyVec3(x, 1, 0)};
    mesh.faces = {{{0, 1, 2, 3}, 0, group}};
    return mesh;
}

KyDynLodTestMesh KyDynLodTestMesh::joined(const std::vector<KyDynLodTestMesh>& parts)
{
    KyDynLodTestMesh out;
    for (const KyDynLodTestMesh& part : parts) {
        // The faces of a part count from its own first vertex, so they are shifted by the vertices
        // already present: the second square's 0 1 2 3 becomes 4 5 6 7. Touching corners are not
        // merged, and material numbers are kept as they are.
        const int offset = int(out.vertices.size());
        out.vertices.insert(out.vertices.end(), part.vertices.begin(), part.vertices.end());
        for (Face face : part.faces) {
            for (int& v : face.corners)
                v += offset;
            out.faces.push_back(face);
        }
    }
    return out;
}

KyNode* KyDynLodTestMesh::importProp(const QString& name, double scale) const
{
    const QString path = KyTestHome::path() + QLatin1Char('/') + name + QStringLiteral(".obj");
    if (!KyTestHome::writeFile(path, objText(1.0).toUtf8()))
        return nullptr;
    // The scale and the answer must be ready before readFile(), which asks for the importer's
    // options while it runs. The prop is then looked up by the file's base name.
    rememberObjScale(scale);
    KyMessageService::queueAnswer(1);
    if (kyApp->getImportMgr()->readFile(path) != 0)
        return nullptr;
    return kyScene->findNode(name);
}

void KyDynLodTestMesh::rememberObjScale(double scale)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("FileIOOptions/KyObjImporter"));
    settings->setFloatValue(QStringLiteral("Scale"), scale);
    // Takes back the pushed path, so later settings calls do not land under the importer's
    // section.
    settings->popPath();
}

KyBox3 KyDynLodTestMesh::levelBox(const KyPolyMesh* mesh)
{
    KyBox3 box;
    // Goes through quads alone; triangles and larger polygons do not widen the box. A null mesh
    // ends the loop at once and gives the box as constructed.
    for (int i = 0; mesh && i < mesh->getNumQuads(); ++i) {
        const KyQuad quad = mesh->getQuad(i);
        for (const KyHalfEdge& edge : quad.edges)
            box.include(mesh->getVertex(edge.vertIdx));
    }
    return box;
}
