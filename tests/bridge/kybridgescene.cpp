/*
 * Builds a test scene from the application's own elements, saves it, and describes the scene held
 * in kyScene as plain text facts. build() empties the shared kyScene, fills it, and leaves it
 * filled after saving, so that expectedLines() can walk it next. The helpers append "path fact
 * value" lines to one list as they go, so the order of calls is the order of the result. Props
 * nest through their child props, and cameras and lights carry child props in the same form. Bones
 * add their shape, joint, modifiers and properties.
 */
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
#include "elements/kyposeriktargetflag.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "base/kyhalfedge.h"
#include "base/kynaturalspline.h"
#include "base/kymatrix4.h"
#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericexpression.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposersmoothscale.h"
#include "rigging/kyposertwistparam.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"
#include "rigging/kyweld.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdshape.h"

#include <QtCore/QDir>
#include <QtGui/QColor>

#include <cstdio>

namespace {

// A mesh of one quad in material 0 and one triangle in material 1, with a UV for each vertex.
KyPolyMesh* kyBridgeMesh(float size)
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    // The fifth corner lies off the plane of the other four: with size 10 it is (20, 5, 1) while
    // the rest have z 0. The triangle that uses it is therefore tilted against the quad, and the
    // two faces do not share one normal.
    const float corners[5][3] = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}, {size * 2, size / 2, 1}};
    for (const auto& c : corners)
        mesh->addVertex(c[0], c[1], c[2]);
    // The active material applies to the faces started after it, so this call has to come before
    // startFace(). The numbers 0 and 1 are positions in the material list that kyBridgeGiveMesh()
    // fills in the same order.
    mesh->activateMaterial(0);
    mesh->startFace();
    // Each corner passes the same index twice, for the vertex and for its UV, which is why the map
    // below needs exactly as many values as there are vertices.
    for (int c : {0, 1, 2, 3})
        mesh->addFaceEdge(c, c);
    mesh->finishFace();
    mesh->activateMaterial(1);
    mesh->startFace();
    // The triangle shares the edge between vertices 1 and 2 with the quad. The quad runs it from 1
    // to 2 and the triangle from 2 back to 1, so both faces wind the same way.
    for (int c : {1, 4, 2})
        mesh->addFaceEdge(c, c);
    mesh->finishFace();
    mesh->finishEdit();
    KyTSharedPointer<KyMap> uvs(new KyMap(KyMap::FLOAT2_MAP));
    uvs->setNumValues(5);
    for (int i = 0; i < 5; ++i) {
        // u rises as v falls, so no two vertices share a UV and a swapped index changes the text.
        // Vertex 3 gets (0.3, 0.4).
        const float uv[2] = {0.1f * float(i), 1.0f - 0.2f * float(i)};
        uvs->setPnt2Value(i, uv);
    }
    mesh->setUVList(uvs);
    return mesh;
}

// Gives the node a new object whose polygon shape carries the mesh and two materials, replacing
// nothing else on the node. The order of the addMaterial() calls matters: "skin" becomes material
// 0, used by the quad, and "trim" material 1, used by the triangle. The reflection argument
// reaches "skin" alone; "trim" keeps the defaults for all but its name and diffuse color.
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

// The node is only created and named here; the caller still has to place it in the tree and add it
// to kyScene. An empty label is a valid argument, and kyLabelOrName() then falls back to the name.
template <class T>
T* kyBridgeNode(const QString& name, const QString& label)
{
    auto* node = new T();
    node->setObjectName(name);
    node->setLabel(label);
    return node;
}

// Joins n numbers with single spaces at six significant digits, so {0.5, 1, -3} becomes "0.5 1 -3"
// and n = 0 gives an empty string. Rounding to six digits hides the last bits of float noise:
// 0.39999998 prints as 0.4.
QString kyFloats(const float* values, int n)
{
    QString out;
    // The longest result is a space, a sign, six digits with a point and an exponent, such as "
    // -1.17549e-38", which fits well within 32 bytes.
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

// The path and the fact contain no spaces, so the value is whatever follows the second space and
// may hold spaces itself, as in "prop[0] label Box Prop". An empty value leaves a trailing space
// on the line.
QString kyLine(const QString& path, const char* fact, const QString& value)
{
    return path + QLatin1Char(' ') + QLatin1String(fact) + QLatin1Char(' ') + value;
}

void kyPlacement(QStringList& lines, const QString& path, const KyNode* node)
{
    lines << kyLine(path, "pos", kyVec(node->getLocalPos())) << kyLine(path, "rot", kyQuat(node->getLocalRot()));
    const KyMatrix3 m = node->getLocalScale();
    float scale[9];
    // The matrix is flattened row by row, so row 1, column 2 lands at index 5 of the nine numbers.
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

// A channel record as the host prints it: limited, min, max, value, hidden, unlimited; a property
// that is no float channel leaves the host's starting limits (-1) and flags.
QString kyChannel(KyProperty* property)
{
    // The cast gives null for a null property as well as for one of another type, so both take the
    // fixed record below.
    auto* channel = qobject_cast<KyFloatProperty*>(property);
    if (!channel)
        return QStringLiteral("0 -1 -1 0 1 0");
    float min = 0;
    float max = 0;
    // getMinMax() fills both limits and returns whether the channel is open. The first and last
    // flags of the record both come from that result, so they are always opposites here.
    const bool open = channel->getMinMax(min, max);
    // The raw value is reported, not getValue(); what the controllers contribute is listed apart,
    // by kyProperties().
    const float values[3] = {min, max, float(channel->getRawValue())};
    // Chained arg() calls scan text that was already inserted. That does no harm here, because
    // kyFloats() never produces a percent sign.
    return QStringLiteral("%1 %2 %3 %4").arg(int(!open)).arg(kyFloats(values, 3)).arg(int(channel->isHidden())).arg(int(open));
}

// Lists every property of the element under its own index, including those that are no float
// channel, so property[i] in the text is getProperty(i). The same holds for controllers within a
// property.
void kyProperties(QStringList& lines, const QString& path, KyElement* element)
{
    lines << kyLine(path, "properties", QString::number(element->getNumProperties()));
    for (int i = 0; i < element->getNumProperties(); ++i) {
        KyProperty* property = element->getProperty(i);
        const QString at = path + QStringLiteral(".property[%1]").arg(i);
        lines << kyLine(at, "label", property->getLabel()) << kyLine(at, "name", property->getName())
              << kyLine(at, "value", kyChannel(property))
              << kyLine(at, "controllers", QString::number(property->getNumControllers()));
        for (int c = 0; c < property->getNumControllers(); ++c) {
            const QString ct = at + QStringLiteral(".controller[%1]").arg(c);
            auto* link = qobject_cast<KyERCLink*>(property->getController(c));
            // A controller of another kind still uses up its index and prints "link (null)". On
            // the chest's y rotation the numeric expression gives such a line, while the ERC link
            // beside it gives its name, addend, scalar and source.
            if (!link) {
                lines << kyLine(ct, "link", QStringLiteral("(null)"));
                continue;
            }
            const float addend = float(link->getAddend());
            const float scalar = float(link->getScalar());
            // deltaAdd turns the link type into a flag: type number 0 prints 1, and any other type
            // prints 0. A link without a source property prints "(null)" as its source.
            lines << kyLine(ct, "name", link->getName()) << kyLine(ct, "addend", kyFloats(&addend, 1))
                  << kyLine(ct, "scalar", kyFloats(&scalar, 1))
                  << kyLine(ct, "deltaAdd", QString::number(int(link->getType()) == 0 ? 1 : 0))
                  << kyLine(ct, "source", link->getProperty() ? link->getProperty()->getName() : QStringLiteral("(null)"));
        }
    }
}

// Writes the facts shared by all joint parameters first, then those of the parameter's own kind. A
// bone without a joint gets a single "(null)" line and nothing below it.
void kyJoint(QStringList& lines, const QString& path, KyBone* bone)
{
    KyPoserJoint* joint = KyPoserJoint::findJoint(bone, nullptr);
    if (!joint) {
        lines << kyLine(path, "joint", QStringLiteral("(null)"));
        return;
    }
    const QString at = path + QStringLiteral(".joint");
    lines << kyLine(at, "bending", QString::number(int(joint->bendingOn())))
          << kyLine(at, "params", QString::number(joint->getNumParams()));
    for (int i = 0; i < joint->getNumParams(); ++i) {
        KyPoserJointParam* param = joint->getParam(i);
        const QString pt = at + QStringLiteral(".param[%1]").arg(i);
        auto* bend = qobject_cast<KyPoserBendParam*>(param);
        auto* twist = qobject_cast<KyPoserTwistParam*>(param);
        auto* smooth = qobject_cast<KyPoserSmoothScale*>(param);
        // The kind is found by casting, and 1 stands for a parameter that is none of the three
        // classes tested. The twist, bend and smooth scale that build() puts in the chest's joint
        // print as 2, 0 and 3.
        const int type = bend ? 0 : twist ? 2 : smooth ? 3 : 1;
        float m[16];
        lines << kyLine(pt, "type", QString::number(type)) << kyLine(pt, "flipped", QString::number(int(param->isFlipped())))
              << kyLine(pt, "axis", QString::number(int(param->getAxis())))
              << kyLine(pt, "applyMatrices", QString::number(int(param->applyMatrices())));
        // The buffer m serves both matrices, so the static one has to be turned into text before
        // the dynamic one overwrites it.
        param->getStaticMatrix().value(m);
        lines << kyLine(pt, "static", kyFloats(m, 16));
        param->getDynamicMatrix().value(m);
        lines << kyLine(pt, "dynamic", kyFloats(m, 16));
        // The four slots are shared too: bends and smooth scales fill all of them, twists only the
        // first two, and so only two are printed for a twist.
        float v[4] = {0, 0, 0, 0};
        if (bend) {
            lines << kyLine(pt, "applyAngles", QString::number(int(bend->applyAngles())));
            bend->getAngles(v[0], v[1], v[2], v[3]);
            lines << kyLine(pt, "angles", kyFloats(v, 4)) << kyLine(pt, "applyBulges", QString::number(int(bend->applyBulges())));
            bend->getBulges(v[0], v[1], v[2], v[3]);
            lines << kyLine(pt, "bulges", kyFloats(v, 4));
        } else if (twist) {
            lines << kyLine(pt, "applyBlend", QString::number(int(twist->applyBlend())));
            twist->getBlendZone(v[0], v[1]);
            lines << kyLine(pt, "blendZone", kyFloats(v, 2));
        } else if (smooth) {
            smooth->getSmoothZones(v[0], v[1], v[2], v[3]);
            lines << kyLine(pt, "smoothZones", kyFloats(v, 4)) << kyLine(pt, "lowValid", QString::number(int(smooth->loValid())))
                  << kyLine(pt, "highValid", QString::number(int(smooth->hiValid())));
        }
        // Tells whether the bone being described drives the parameter itself. It is 0 when another
        // bone does, as a child may drive a bend in its parent's joint.
        lines << kyLine(pt, "drivenBy", QString::number(int(param->getDriver() == bone)));
    }
}

// Sorts the modifiers of the bone's object into morphs and deformers, each list keeping the
// modifier order. The numbers in morph[m] and magnet[m] are therefore positions in these lists,
// not modifier indexes. Other modifiers, such as joints, are passed over.
void kyModifiers(QStringList& lines, const QString& path, KyBone* bone)
{
    QList<KyMorph*> morphs;
    QList<KyWarpFieldModifier*> deformers;
    KyObject* object = bone->getObject();
    // The test on object is part of the loop condition, so a bone without an object skips the loop
    // and reports 0 morphs and 0 magnets.
    for (int i = 0; object && i < object->getNumModifiers(); ++i) {
        if (auto* deformer = qobject_cast<KyWarpFieldModifier*>(object->getModifier(i)))
            deformers << deformer;
        else if (auto* morph = qobject_cast<KyMorph*>(object->getModifier(i)); morph && morph->getDeltas()->getNumDeltas() > 0)
            morphs << morph;
    }
    lines << kyLine(path, "morphs", QString::number(morphs.size()));
    for (int m = 0; m < morphs.size(); ++m) {
        KyMorph* morph = morphs.at(m);
        KyMorphDeltas* deltas = morph->getDeltas();
        const QString at = path + QStringLiteral(".morph[%1]").arg(m);
        lines << kyLine(at, "label", morph->getLabel()) << kyLine(at, "name", morph->getName())
              << kyLine(at, "value", kyChannel(morph->getValueChannel()))
              << kyLine(at, "vertexCount", QString::number(deltas->getVertCount()))
              << kyLine(at, "deltas", QString::number(deltas->getNumDeltas()));
        // Deltas are sparse: only moved vertices are stored, each with its vertex index in front
        // of the vector. The two deltas of "Smile" read "1 0 1 0" and "3 0.5 0 -1".
        for (int i = 0; i < deltas->getNumDeltas(); ++i)
            lines << kyLine(at + QStringLiteral(".delta[%1]").arg(i), "value",
                            QStringLiteral("%1 %2").arg(deltas->getDeltaIndex(i)).arg(kyVec(deltas->getDeltaVec(i))));
    }
    lines << kyLine(path, "magnets", QString::number(deformers.size()));
    for (int m = 0; m < deformers.size(); ++m) {
        KyWarpFieldModifier* deformer = deformers.at(m);
        // From here on the deformer needs a field, and the field needs both a base and a zone;
        // build() connects all three before it adds the modifier.
        KyWarpField* field = deformer->getWarpField();
        KyWarpFieldBase* base = field->getBase();
        KyWarpFieldZone* zone = field->getZone();
        const QString at = path + QStringLiteral(".magnet[%1]").arg(m);
        // The offset is the field's position minus the base's, so it stays the same when both move
        // together. A base at (1, 2, 3) and a field at (1, 5, 3) give "0 3 0".
        const KyVec3 offset = field->getWSPos() - base->getWSPos();
        // The order is field, base, zone, so the zone scale of 2 set in build() is the third
        // number.
        const float scales[3] = {float(field->getScaleControl()->getValue()), float(base->getScaleControl()->getValue()),
                                 float(zone->getScaleControl()->getValue())};
        // The label is taken from the field but the name from the modifier, two separate elements
        // that build() happens to give the same object name.
        lines << kyLine(at, "label", field->getLabel()) << kyLine(at, "name", deformer->getName())
              << kyLine(at, "baseLabel", base->getLabel()) << kyLine(at, "baseName", base->getName())
              << kyLine(at, "zoneLabel", zone->getLabel()) << kyLine(at, "zoneName", zone->getName())
              << kyLine(at, "offset", kyVec(offset)) << kyLine(at, "basePosition", kyVec(base->getWSPos()))
              << kyLine(at, "zonePosition", kyVec(zone->getWSPos())) << kyLine(at, "scales", kyFloats(scales, 3))
              << kyLine(at, "splinePoints", QString::number(zone->getSpline()->getNumPoints()));
        for (int i = 0; i < zone->getSpline()->getNumPoints(); ++i) {
            const float xy[2] = {float(zone->getSpline()->getX(i)), float(zone->getSpline()->getY(i))};
            lines << kyLine(at + QStringLiteral(".spline[%1]").arg(i), "value", kyFloats(xy, 2));
        }
    }
}

QString kyMapName(const KyTexture* map)
{
    return map ? map->getFilename() : QStringLiteral("(null)");
}

// Describes the materials and then the polygon mesh of the node's current shape. A node without an
// object or shape still gets its lines: 0 materials and a "(null)" mesh.
void kyShape(QStringList& lines, const QString& path, KyNode* node)
{
    // The node is updated before anything is read, so that the shape, vertices and normals below
    // are those after the update.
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
        // Only default materials have these facts. For any other class the lines are left out
        // altogether, while the color map above is still written, as "(null)".
        if (d) {
            const float gloss = float(d->getGlossinessStrength());
            const float bump = float(d->getBumpStrength());
            // The reflection strength is cut to a whole number: 0.75 prints as 0 and 1.0 as 1. The
            // other strengths keep their fractions.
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
    // The cast also fails for geometry of another class. A subdivision surface therefore lists its
    // materials above and then ends with the "(null)" mesh line.
    auto* mesh = qobject_cast<KyPolyMesh*>(shape ? shape->getGeometry() : nullptr);
    const QString at = path + QStringLiteral(".mesh");
    if (!mesh) {
        lines << kyLine(at, "mesh", QStringLiteral("(null)"));
        return;
    }
    const int n = mesh->getNumVertices();
    lines << kyLine(at, "vertices", QString::number(n));
    // Normals are one per vertex and packed as three floats, so those of vertex 2 start at float
    // 6. The pointer may be null, and each vertex then prints "(null)" for its normal.
    const float* normals = mesh->getNormalsPtr();
    for (int i = 0; i < n; ++i) {
        const KyPnt3& p = mesh->getVerticesPtr()[i];
        const QString v = at + QStringLiteral(".vertex[%1]").arg(i);
        lines << kyLine(v, "pos", kyFloats(reinterpret_cast<const float*>(&p), 3))
              << kyLine(v, "normal", normals ? kyFloats(normals + 3 * i, 3) : QStringLiteral("(null)"));
    }
    lines << kyLine(at, "faces", QStringLiteral("%1 %2 %3").arg(mesh->getNumTris()).arg(mesh->getNumQuads()).arg(mesh->getNumPolys()));
    // Holds the highest UV index that any face corner uses, which decides how many UV lines
    // follow. It starts at -1 so that a mesh without faces prints none.
    int maxUV = -1;
    // Writes one face and raises maxUV as a side effect, so all three face loops must run before
    // the UV loop. Each corner is vertex/UV; the quad of kyBridgeMesh() reads "0/0 1/1 2/2 3/3".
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
    // The UVs are packed in pairs, so UV 3 starts at float 6. When the mesh has no UV map the
    // lines are still written, with "(null)" as their value.
    const float* uvs = mesh->getUVs() ? mesh->getUVs()->getPnt2ArrayPtr() : nullptr;
    for (int i = 0; i <= maxUV; ++i)
        lines << kyLine(at + QStringLiteral(".uv[%1]").arg(i), "value", uvs ? kyFloats(uvs + 2 * i, 2) : QStringLiteral("(null)"));
}

// Bones and skeletons are refused even when they carry a mesh, since they are described as part of
// a figure. For the rest, any geometry is enough, polygon mesh or not. Null is accepted and gives
// false.
bool kyIsProp(KyNode* node)
{
    if (!node || qobject_cast<KyBone*>(node) || qobject_cast<KySkeleton*>(node))
        return false;
    node->update(false);
    KyShape* shape = node->getObject() ? node->getObject()->getCurrentShape() : nullptr;
    return shape && shape->getGeometry();
}

// Declared ahead because kyProp() and kyChildProps() call each other.
void kyProp(QStringList& lines, const QString& path, KyNode* node);

// Collects the props before writing, because their count has to come first. Children that are no
// props take no number, and the search does not go on below them.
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

// Walks depth first and ends at a prop that has no child props. The knob, two levels below the
// box, gets the box's path followed by ".prop[0].prop[0]".
void kyProp(QStringList& lines, const QString& path, KyNode* node)
{
    lines << kyLine(path, "label", kyLabelOrName(node));
    kyPlacement(lines, path, node);
    kyShape(lines, path, node);
    kyChildProps(lines, path, node);
}

} // namespace

// Discards whatever kyScene held, then returns the path of the saved file, or an empty string when
// saving fails. The caller has to test for that, as the path is the only sign of failure.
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
    // The casts give the braced list a single element type, which the loop needs in order to
    // deduce it.
    for (KyNode* light : {static_cast<KyNode*>(distant), static_cast<KyNode*>(spot), static_cast<KyNode*>(point)})
        kyScene->addNode(light);

    // A figure: hip below the skeleton, chest on the hip, both with meshes.
    auto* figure = kyBridgeNode<KySkeleton>(QStringLiteral("figure"), QString());
    auto* hip = kyBridgeNode<KyBone>(QStringLiteral("hip"), QStringLiteral("Hip"));
    // The hip ends at (0, 15, 0), where the chest begins, so the two bones form a chain without a
    // gap.
    hip->setOrigin(KyVec3(0, 10, 0));
    hip->setEndPoint(KyVec3(0, 15, 0));
    kyBridgeGiveMesh(hip, 3.0f, QColor(200, 150, 100), 0.0f);
    auto* chest = kyBridgeNode<KyBone>(QStringLiteral("chest"), QString());
    chest->setOrigin(KyVec3(0, 15, 0));
    chest->setEndPoint(KyVec3(0, 20, 0));
    kyBridgeGiveMesh(chest, 2.0f, QColor(90, 60, 30), 0.0f);
    figure->addNodeChild(hip);
    hip->addNodeChild(chest);
    // The limits are set before the value, and 20 lies between -45 and 60, so limiting cannot
    // change it.
    chest->getXRotControl()->setMinMax(-45.0f, 60.0f);
    chest->getXRotControl()->setValue(20.0f);
    for (KyNode* node : {static_cast<KyNode*>(figure), static_cast<KyNode*>(hip), static_cast<KyNode*>(chest)})
        kyScene->addNode(node);

    // The chest's joint: a twist, a bend and a smooth scale, in that order.
    auto* joint = new KyPoserJoint();
    joint->setObjectName(QStringLiteral("chestJoint"));
    auto* twist = new KyPoserTwistParam(chest, KyPoserJointParam::Y, 0.25f, 1.75f);
    twist->setObjectName(QStringLiteral("twistY"));
    auto* bend = new KyPoserBendParam(chest, KyPoserJointParam::Z);
    bend->setObjectName(QStringLiteral("bendZ"));
    bend->setApplyAngles(true);
    bend->setAngles(-2.0f, -1.0f, 0.5f, 1.5f);
    auto* smooth = new KyPoserSmoothScale(chest, KyPoserJointParam::X, -3, -2, 2, 3);
    smooth->setObjectName(QStringLiteral("scaleX"));
    for (KyPoserJointParam* param : std::initializer_list<KyPoserJointParam*>{twist, bend, smooth})
        joint->addJointParam(param);
    // The bone has an object to take modifiers only because kyBridgeGiveMesh() ran for it earlier;
    // the same goes for the hip below.
    chest->getObject()->addModifier(joint);

    // The hip's joint bends about z as the chest drives it: the chest drives its parent's bend.
    auto* hipJoint = new KyPoserJoint();
    hipJoint->setObjectName(QStringLiteral("hipJoint"));
    auto* hipBend = new KyPoserBendParam(chest, KyPoserJointParam::Z);
    hipBend->setObjectName(QStringLiteral("hipBendZ"));
    hipJoint->addJointParam(hipBend);
    hip->getObject()->addModifier(hipJoint);
    // The chest is a target of inverse kinematics.
    chest->addDataItem(new KyPoserIKTargetFlag());

    // Two morphs on the chest; the one without deltas is not counted.
    auto* smile = new KyMorph();
    smile->setObjectName(QStringLiteral("Smile"));
    // Five is the number of vertices kyBridgeMesh() makes, and the delta indexes 1 and 3 lie below
    // it.
    smile->getDeltas()->setVertCount(5);
    smile->getDeltas()->addDelta(1, KyVec3(0, 1, 0));
    smile->getDeltas()->addDelta(3, KyVec3(0.5f, 0, -1));
    smile->getValueChannel()->setValue(0.25f);
    chest->getObject()->addModifier(smile);
    auto* blank = new KyMorph();
    blank->setObjectName(QStringLiteral("Blank"));
    chest->getObject()->addModifier(blank);

    // A deformer on the hip: the field stands on its base, the zone of radius 2.
    auto* base = new KyWarpFieldBase();
    base->setObjectName(QStringLiteral("Warp_Base"));
    kyScene->addNode(base);
    auto* zone = new KyWarpFieldZone();
    zone->setObjectName(QStringLiteral("Warp_Field"));
    kyScene->addNode(zone);
    zone->getScaleControl()->setValue(2.0f);
    auto* field = new KyWarpField();
    field->setObjectName(QStringLiteral("Warp"));
    kyScene->addNode(field);
    base->addNodeChild(field, false);
    // Being a node child of the base and having it as base are separate links. kyModifiers()
    // follows this one, through getBase().
    field->setBase(base);
    field->setZone(zone);
    auto* deformer = new KyWarpFieldModifier();
    deformer->setObjectName(QStringLiteral("Warp"));
    deformer->setWarpField(field);
    hip->getObject()->addModifier(deformer, 0);

    // A second figure; the first is welded inside itself and to it.
    auto* other = kyBridgeNode<KySkeleton>(QStringLiteral("other"), QStringLiteral("Other"));
    auto* otherHip = kyBridgeNode<KyBone>(QStringLiteral("otherHip"), QStringLiteral("Other Hip"));
    other->addNodeChild(otherHip);
    // Its hip is a subdivision surface: no polygon mesh, yet a material.
    {
        auto* subd = new KySubDMesh;
        subd->beginEdit(false);
        // The two low bits of i are x and y, which gives the corners of a unit square: i = 2
        // becomes (0, 1, 0).
        for (int i = 0; i < 4; ++i)
            subd->addVertex(float(i & 1), float(i >> 1), 0.0f);
        subd->finishEdit();
        auto* shape = new KySubDShape;
        shape->setSubDMesh(subd);
        auto* material = new KyDefaultMaterial;
        material->setObjectName(QStringLiteral("cloth"));
        shape->addMaterial(material);
        auto* object = new KyObject;
        object->addShape(shape);
        otherHip->setObject(object);
    }
    kyScene->addNode(other);
    kyScene->addNode(otherHip);
    figure->addWeld(new KyWeld(chest, hip));
    figure->addWeld(new KyWeld(hip, otherHip));

    // The chest's y rotation: an expression first, then a link to the hip's x rotation.
    chest->getYRotControl()->insertController(new KyNumericExpression(QStringLiteral("1 + 1")), -1);
    chest->getYRotControl()->insertController(new KyERCLink(hip->getXRotControl(), 2.0, 0.5), -1);

    // The file name contains a space, so whoever passes the path on must keep it as one argument.
    const QString path = folder + QStringLiteral("/bridge scene.kav");
    // saveScene() returning 0 is taken as success.
    return kyScene->saveScene(path) == 0 ? path : QString();
}

// The string is returned by value, so a caller that needs a pointer to its characters has to keep
// the string alive while using it.
std::u16string KyBridgeScene::utf16(const QString& path)
{
    return path.toStdU16String();
}

// Describes kyScene as it stands: props first, then cameras, lights and skeletons, each group
// numbered from 0. It needs a filled scene, from build() or from loading a file.
QStringList KyBridgeScene::expectedLines()
{
    QStringList lines;
    int props = 0;
    for (int i = 0; i < kyScene->getNumNodes(); ++i) {
        KyNode* node = kyScene->getNode(i);
        // Child nodes are in the scene's list as well, so only nodes without a parent start here;
        // the lid and the knob appear once, beneath the box. The counter moves on only for
        // accepted nodes.
        if (!node->getNodeParent() && kyIsProp(node))
            kyProp(lines, QStringLiteral("prop[%1]").arg(props++), node);
    }
    for (int i = 0; i < kyScene->getNumCameras(); ++i) {
        auto* camera = qobject_cast<KyCamera*>(kyScene->getCamera(i));
        const QString at = QStringLiteral("camera[%1]").arg(i);
        const float focal = float(camera->getFocalLength());
        // Cameras and lights print the bare label, so an unlabeled one has an empty value; props,
        // bones and skeletons fall back to the name instead.
        lines << kyLine(at, "label", camera->getLabel()) << kyLine(at, "focalLength", kyFloats(&focal, 1));
        kyPlacement(lines, at, camera);
        kyChildProps(lines, at, camera);
    }
    for (int i = 0; i < kyScene->getNumLights(); ++i) {
        auto* light = qobject_cast<KyLight*>(kyScene->getLight(i));
        auto* distant = qobject_cast<KyDistantLight*>(light);
        auto* spot = qobject_cast<KySpotLight*>(light);
        const QString at = QStringLiteral("light[%1]").arg(i);
        // The numbers are 0 for distant, 1 for spot, 2 for point and 3 for any other light.
        const int type = qobject_cast<KyPointLight*>(light) ? 2 : spot ? 1 : distant ? 0 : 3;
        lines << kyLine(at, "label", light->getLabel()) << kyLine(at, "on", QString::number(int(light->isOn())))
              << kyLine(at, "type", QString::number(type));
        kyPlacement(lines, at, light);
        // Intensity is read from distant lights only and spread from spots only; elsewhere the
        // line is kept with 0. The "Spot" light thus prints intensity 0 and spread 35.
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
        // This list fixes the bone numbers for the whole skeleton, and the weld lines below refer
        // to the same positions.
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
            // The lines follow the order of this array, so moving an entry changes the output.
            const std::pair<const char*, KyFloatProperty*> channels[] = {
                {"xTranslateInfo", bone->getXPosControl()}, {"yTranslateInfo", bone->getYPosControl()},
                {"zTranslateInfo", bone->getZPosControl()}, {"xRotateInfo", bone->getXRotControl()},
                {"yRotateInfo", bone->getYRotControl()},    {"zRotateInfo", bone->getZRotControl()},
                {"scaleInfo", bone->getScaleControl()},     {"xScaleInfo", bone->getXScaleControl()},
                {"yScaleInfo", bone->getYScaleControl()},   {"zScaleInfo", bone->getZScaleControl()}};
            for (const auto& [fact, channel] : channels)
                lines << kyLine(path, fact, kyChannel(channel));
            kyShape(lines, path, bone);
            kyJoint(lines, path, bone);
            kyModifiers(lines, path, bone);
            kyProperties(lines, path, bone);
            // A bone directly below the skeleton has a parent that is no bone and prints "(null)",
            // as the hip does; the chest prints "hip".
            lines << kyLine(path, "parentBone", qobject_cast<KyBone*>(bone->getNodeParent())
                                                    ? bone->getNodeParent()->getName() : QStringLiteral("(null)"));
        }
        lines << kyLine(at, "welds", QString::number(skeleton->getNumWelds()));
        int w = 0;
        // next() must be called exactly once per pass, since it is what moves the iterator; w only
        // numbers the lines.
        for (QListIterator<KyWeld*> welds = skeleton->weldListIterator(); welds.hasNext(); ++w) {
            const KyWeld* weld = welds.next();
            // indexOf() gives -1 for a bone outside this skeleton, so the weld between the hip and
            // the other figure's hip has -1 on one side.
            lines << kyLine(at + QStringLiteral(".weld[%1]").arg(w), "bones",
                            QStringLiteral("%1 %2").arg(bones.indexOf(weld->getWeldBone())).arg(bones.indexOf(weld->getTargetBone())));
        }
        kyProperties(lines, at, skeleton);
    }
    return lines;
}
