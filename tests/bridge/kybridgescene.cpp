#include "kybridgescene.h"

#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kylight.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "base/kyhalfedge.h"
#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QDir>
#include <QtGui/QColor>

#include <cstdio>

namespace {

// A mesh of one quad in material 0 and one triangle in material 1, with a UV for each vertex.
KyPolyMesh* kyBridgeMesh(float size)
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    const float corners[5][3] = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}, {size * 2, size / 2, 1}};
    for (const auto& c : corners)
        mesh->addVertex(c[0], c[1], c[2]);
    mesh->activateMaterial(0);
    mesh->startFace();
    for (int c : {0, 1, 2, 3})
        mesh->addFaceEdge(c, c);
    mesh->finishFace();
    mesh->activateMaterial(1);
    mesh->startFace();
    for (int c : {1, 4, 2})
        mesh->addFaceEdge(c, c);
    mesh->finishFace();
    mesh->finishEdit();
    KyTSharedPointer<KyMap> uvs(new KyMap(KyMap::FLOAT2_MAP));
    uvs->setNumValues(5);
    for (int i = 0; i < 5; ++i) {
        const float uv[2] = {0.1f * float(i), 1.0f - 0.2f * float(i)};
        uvs->setPnt2Value(i, uv);
    }
    mesh->setUVList(uvs);
    return mesh;
}

void kyBridgeGiveMesh(KyNode* node, float size, const QColor& first, float reflection)
{
    auto* object = new KyObject;
    node->setObject(object);
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(kyBridgeMesh(size));
    auto* a = new KyDefaultMaterial;
    a->setObjectName(QStringLiteral("skin"));
    a->setDiffuseColor(first);
    a->setSpecularColor(QColor(10, 20, 30));
    a->setReflectionStrength(reflection);
    a->setBaseOpacity(0.5f);
    shape->addMaterial(a);
    auto* b = new KyDefaultMaterial;
    b->setObjectName(QStringLiteral("trim"));
    b->setDiffuseColor(QColor(255, 0, 51));
    shape->addMaterial(b);
    object->addShape(shape);
}

template <class T>
T* kyBridgeNode(const QString& name, const QString& label)
{
    auto* node = new T();
    node->setObjectName(name);
    node->setLabel(label);
    return node;
}

QString kyFloats(const float* values, int n)
{
    QString out;
    char buffer[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buffer, sizeof buffer, "%s%.6g", i ? " " : "", double(values[i]));
        out += QString::fromLatin1(buffer);
    }
    return out;
}

QString kyVec(const KyVec3& v)
{
    const float f[3] = {v.x, v.y, v.z};
    return kyFloats(f, 3);
}

QString kyQuat(const KyQuat& q)
{
    float f[4];
    q.getValue(f[0], f[1], f[2], f[3]);
    return kyFloats(f, 4);
}

QString kyColor(const QColor& c)
{
    const float f[3] = {float(c.red()) / 255.0f, float(c.green()) / 255.0f, float(c.blue()) / 255.0f};
    return kyFloats(f, 3);
}

QString kyLine(const QString& path, const char* fact, const QString& value)
{
    return path + QLatin1Char(' ') + QLatin1String(fact) + QLatin1Char(' ') + value;
}

void kyPlacement(QStringList& lines, const QString& path, const KyNode* node)
{
    lines << kyLine(path, "pos", kyVec(node->getLocalPos())) << kyLine(path, "rot", kyQuat(node->getLocalRot()));
    const KyMatrix3 m = node->getLocalScale();
    float scale[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            scale[r * 3 + c] = m.get(r, c);
    lines << kyLine(path, "scale", kyFloats(scale, 9));
    lines << kyLine(path, "orientation", kyQuat(node->getOrientation()))
          << kyLine(path, "origin", kyVec(node->getOrigin()));
}

QString kyLabelOrName(const KyNode* node)
{
    return node->getLabel().isEmpty() ? node->getName() : node->getLabel();
}

QString kyMapName(const KyTexture* map)
{
    return map ? map->getFilename() : QStringLiteral("(null)");
}

void kyShape(QStringList& lines, const QString& path, KyNode* node)
{
    node->update(false);
    KyShape* shape = node->getObject() ? node->getObject()->getCurrentShape() : nullptr;
    const int count = shape ? shape->getNumMaterials() : 0;
    lines << kyLine(path, "materials", QString::number(count));
    for (int i = 0; i < count; ++i) {
        const QString at = path + QStringLiteral(".material[%1]").arg(i);
        KyMaterial* material = shape->getMaterial(i);
        auto* d = qobject_cast<KyDefaultMaterial*>(material);
        lines << kyLine(at, "name", material->getName())
              << kyLine(at, "colorMap", d ? kyMapName(d->getColorMap()) : QStringLiteral("(null)"))
              << kyLine(at, "diffuse", kyColor(material->getDiffuseColor()));
        if (d) {
            const float gloss = float(d->getGlossinessStrength());
            const float bump = float(d->getBumpStrength());
            lines << kyLine(at, "hasSpecular", QStringLiteral("1")) << kyLine(at, "specular", kyColor(d->getSpecularColor()))
                  << kyLine(at, "hasReflection", QStringLiteral("1"))
                  << kyLine(at, "reflection", kyColor(d->getReflectionColor()))
                  << kyLine(at, "reflectionStrength", QString::number(int(d->getReflectionStrength())))
                  << kyLine(at, "hasGlossiness", QStringLiteral("1")) << kyLine(at, "glossiness", kyFloats(&gloss, 1))
                  << kyLine(at, "bumpMap", kyMapName(d->getBumpMap())) << kyLine(at, "bumpStrength", kyFloats(&bump, 1))
                  << kyLine(at, "opacityMap", kyMapName(d->getOpacityMap()));
        }
        const float opacity = float(material->getBaseOpacity());
        lines << kyLine(at, "baseOpacity", kyFloats(&opacity, 1));
    }
    auto* mesh = qobject_cast<KyPolyMesh*>(shape ? shape->getGeometry() : nullptr);
    const QString at = path + QStringLiteral(".mesh");
    if (!mesh) {
        lines << kyLine(at, "mesh", QStringLiteral("(null)"));
        return;
    }
    const int n = mesh->getNumVertices();
    lines << kyLine(at, "vertices", QString::number(n));
    const float* normals = mesh->getNormalsPtr();
    for (int i = 0; i < n; ++i) {
        const KyPnt3& p = mesh->getVerticesPtr()[i];
        const QString v = at + QStringLiteral(".vertex[%1]").arg(i);
        lines << kyLine(v, "pos", kyFloats(reinterpret_cast<const float*>(&p), 3))
              << kyLine(v, "normal", normals ? kyFloats(normals + 3 * i, 3) : QStringLiteral("(null)"));
    }
    lines << kyLine(at, "faces", QStringLiteral("%1 %2 %3").arg(mesh->getNumTris()).arg(mesh->getNumQuads()).arg(mesh->getNumPolys()));
    int maxUV = -1;
    auto face = [&](const QString& f, int corners, const KyHalfEdge* edges, int material) {
        QStringList parts;
        for (int c = 0; c < corners; ++c) {
            parts << QStringLiteral("%1/%2").arg(edges[c].vertIdx).arg(edges[c].uvwIdx);
            maxUV = qMax(maxUV, int(edges[c].uvwIdx));
        }
        lines << kyLine(f, "corners", parts.join(QLatin1Char(' '))) << kyLine(f, "material", QString::number(material));
    };
    for (int i = 0; i < mesh->getNumTris(); ++i)
        face(at + QStringLiteral(".tri[%1]").arg(i), 3, mesh->getTrisPtr()[i].edges, mesh->getTrisPtr()[i].material);
    for (int i = 0; i < mesh->getNumQuads(); ++i)
        face(at + QStringLiteral(".quad[%1]").arg(i), 4, mesh->getQuadsPtr()[i].edges, mesh->getQuadsPtr()[i].material);
    for (int i = 0; i < mesh->getNumPolys(); ++i)
        face(at + QStringLiteral(".poly[%1]").arg(i), mesh->getPolysPtr()[i].numEdges, mesh->getPolysPtr()[i].edges,
             mesh->getPolysPtr()[i].material);
    const float* uvs = mesh->getUVs() ? mesh->getUVs()->getPnt2ArrayPtr() : nullptr;
    for (int i = 0; i <= maxUV; ++i)
        lines << kyLine(at + QStringLiteral(".uv[%1]").arg(i), "value", uvs ? kyFloats(uvs + 2 * i, 2) : QStringLiteral("(null)"));
}

bool kyIsProp(KyNode* node)
{
    if (!node || qobject_cast<KyBone*>(node) || qobject_cast<KySkeleton*>(node))
        return false;
    node->update(false);
    KyShape* shape = node->getObject() ? node->getObject()->getCurrentShape() : nullptr;
    return shape && shape->getGeometry();
}

void kyProp(QStringList& lines, const QString& path, KyNode* node);

void kyChildProps(QStringList& lines, const QString& path, KyNode* node)
{
    QList<KyNode*> props;
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        if (kyIsProp(node->getNodeChild(i)))
            props << node->getNodeChild(i);
    }
    lines << kyLine(path, "childProps", QString::number(props.size()));
    for (int i = 0; i < props.size(); ++i)
        kyProp(lines, path + QStringLiteral(".prop[%1]").arg(i), props.at(i));
}

void kyProp(QStringList& lines, const QString& path, KyNode* node)
{
    lines << kyLine(path, "label", kyLabelOrName(node));
    kyPlacement(lines, path, node);
    kyShape(lines, path, node);
    kyChildProps(lines, path, node);
}

} // namespace

QString KyBridgeScene::build(const QString& folder)
{
    QDir().mkpath(folder);
    kyScene->clear();

    // A prop with a child prop (label empty: the name stands in) and a grandchild.
    auto* box = kyBridgeNode<KyNode>(QStringLiteral("box"), QStringLiteral("Box Prop"));
    kyBridgeGiveMesh(box, 10.0f, QColor(51, 102, 255), 0.75f);
    box->getXPosControl()->setValue(5.0f);
    box->getYRotControl()->setValue(30.0f);
    box->getScaleControl()->setValue(2.0f);
    auto* lid = kyBridgeNode<KyNode>(QStringLiteral("lid"), QString());
    kyBridgeGiveMesh(lid, 4.0f, QColor(0, 255, 0), 1.0f);
    lid->getZPosControl()->setValue(-3.0f);
    auto* knob = kyBridgeNode<KyNode>(QStringLiteral("knob"), QStringLiteral("Knob"));
    kyBridgeGiveMesh(knob, 1.0f, QColor(128, 128, 128), 0.0f);
    box->addNodeChild(lid);
    lid->addNodeChild(knob);
    // A node without geometry is no prop.
    auto* empty = kyBridgeNode<KyNode>(QStringLiteral("empty"), QStringLiteral("Empty"));
    for (KyNode* node : {static_cast<KyNode*>(box), static_cast<KyNode*>(lid), static_cast<KyNode*>(knob), empty})
        kyScene->addNode(node);

    auto* camera = kyBridgeNode<KyBasicCamera>(QStringLiteral("cam"), QString());
    camera->setFocalLength(85.0);
    kyScene->addNode(camera);

    auto* distant = kyBridgeNode<KyDistantLight>(QStringLiteral("sun"), QStringLiteral("Sun"));
    distant->getIntensityControl()->setValue(0.8f);
    auto* spot = kyBridgeNode<KySpotLight>(QStringLiteral("spot"), QStringLiteral("Spot"));
    spot->getSpreadAngleControl()->setValue(35.0f);
    auto* point = kyBridgeNode<KyPointLight>(QStringLiteral("bulb"), QString());
    for (KyNode* light : {static_cast<KyNode*>(distant), static_cast<KyNode*>(spot), static_cast<KyNode*>(point)})
        kyScene->addNode(light);

    // A figure: hip below the skeleton, chest on the hip, both with meshes.
    auto* figure = kyBridgeNode<KySkeleton>(QStringLiteral("figure"), QString());
    auto* hip = kyBridgeNode<KyBone>(QStringLiteral("hip"), QStringLiteral("Hip"));
    hip->setOrigin(KyVec3(0, 10, 0));
    hip->setEndPoint(KyVec3(0, 15, 0));
    kyBridgeGiveMesh(hip, 3.0f, QColor(200, 150, 100), 0.0f);
    auto* chest = kyBridgeNode<KyBone>(QStringLiteral("chest"), QString());
    chest->setOrigin(KyVec3(0, 15, 0));
    chest->setEndPoint(KyVec3(0, 20, 0));
    kyBridgeGiveMesh(chest, 2.0f, QColor(90, 60, 30), 0.0f);
    figure->addNodeChild(hip);
    hip->addNodeChild(chest);
    chest->getXRotControl()->setMinMax(-45.0f, 60.0f);
    chest->getXRotControl()->setValue(20.0f);
    for (KyNode* node : {static_cast<KyNode*>(figure), static_cast<KyNode*>(hip), static_cast<KyNode*>(chest)})
        kyScene->addNode(node);

    const QString path = folder + QStringLiteral("/bridge scene.kav");
    return kyScene->saveScene(path) == 0 ? path : QString();
}

std::u16string KyBridgeScene::utf16(const QString& path)
{
    return path.toStdU16String();
}

QStringList KyBridgeScene::expectedLines()
{
    QStringList lines;
    int props = 0;
    for (int i = 0; i < kyScene->getNumNodes(); ++i) {
        KyNode* node = kyScene->getNode(i);
        if (!node->getNodeParent() && kyIsProp(node))
            kyProp(lines, QStringLiteral("prop[%1]").arg(props++), node);
    }
    for (int i = 0; i < kyScene->getNumCameras(); ++i) {
        auto* camera = qobject_cast<KyCamera*>(kyScene->getCamera(i));
        const QString at = QStringLiteral("camera[%1]").arg(i);
        const float focal = float(camera->getFocalLength());
        lines << kyLine(at, "label", camera->getLabel()) << kyLine(at, "focalLength", kyFloats(&focal, 1));
        kyPlacement(lines, at, camera);
        kyChildProps(lines, at, camera);
    }
    for (int i = 0; i < kyScene->getNumLights(); ++i) {
        auto* light = qobject_cast<KyLight*>(kyScene->getLight(i));
        auto* distant = qobject_cast<KyDistantLight*>(light);
        auto* spot = qobject_cast<KySpotLight*>(light);
        const QString at = QStringLiteral("light[%1]").arg(i);
        const int type = qobject_cast<KyPointLight*>(light) ? 2 : spot ? 1 : distant ? 0 : 3;
        lines << kyLine(at, "label", light->getLabel()) << kyLine(at, "on", QString::number(int(light->isOn())))
              << kyLine(at, "type", QString::number(type));
        kyPlacement(lines, at, light);
        const float intensity = distant ? float(distant->getIntensity()) : 0.0f;
        const float spread = spot ? float(spot->getSpreadAngleControl()->getValue()) : 0.0f;
        lines << kyLine(at, "intensity", kyFloats(&intensity, 1)) << kyLine(at, "spread", kyFloats(&spread, 1))
              << kyLine(at, "color", kyColor(light->getDiffuseColor()));
        kyChildProps(lines, at, light);
    }
    for (int i = 0; i < kyScene->getNumSkeletons(); ++i) {
        KySkeleton* skeleton = kyScene->getSkeleton(i);
        const QString at = QStringLiteral("skeleton[%1]").arg(i);
        lines << kyLine(at, "label", kyLabelOrName(skeleton));
        QList<KyBone*> bones;
        skeleton->getAllBones(bones);
        lines << kyLine(at, "bones", QString::number(bones.size()));
        for (int b = 0; b < bones.size(); ++b) {
            KyBone* bone = bones.at(b);
            const QString path = at + QStringLiteral(".bone[%1]").arg(b);
            lines << kyLine(path, "name", bone->getName()) << kyLine(path, "label", kyLabelOrName(bone))
                  << kyLine(path, "visible", QString::number(int(bone->isVisible())))
                  << kyLine(path, "rotationOrder", QString::number(bone->getRotationOrder().getValue()));
            kyPlacement(lines, path, bone);
            lines << kyLine(path, "endPoint", kyVec(bone->getEndPoint()));
            kyShape(lines, path, bone);
        }
        lines << kyLine(at, "welds", QString::number(skeleton->getNumWelds()));
    }
    return lines;
}
