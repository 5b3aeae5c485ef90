/*
 * Draws, stores and wires up the handle of a warp-field deformer. applyToNode starts its use: it
 * makes a base and a zone where they are missing, then a modifier that registers itself here
 * through setWarpField and addModifier. setBase and setZone set both ends of a link and make the
 * undo items, and loading goes through them too. The modifiers compute the weights when they are
 * applied; drawVertexWeights only reads them back. Removing the node runs removeWarpField, which
 * lets go of zone and base and takes the modifiers out of their objects.
 */
#include "rigging/kywarpfield.h"

#include "base/kybox3.h"
#include "base/kycolorgradient.h"
#include "base/kyorientedbox3.h"
#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyembeddedmesh.h"
#include "opengl/kypickstyle.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kytlistedproperty.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldchangebaseundoitem.h"
#include "rigging/kywarpfieldchangezoneundoitem.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"
#include "shapes/kypolymesh.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <map>
#include <string>

namespace {

// Section ids in the file. save writes 129, 130 and 131; the Old ids are only recognised on
// reading, where they are handled like their newer counterparts. A changed number would no longer
// match files already written.
constexpr short kyWarpBaseSection = 130;
constexpr short kyWarpZoneSection = 129;
constexpr short kyWarpPropertiesSection = 131;
constexpr short kyWarpOldZoneSection = 4097;
constexpr short kyWarpOldBaseSection = 4098;
constexpr short kyWarpOldPropertiesSection = 4105;

// The tag tells setPointer which property a stored pointer replaces, so the numbers belong to the
// file format and must stay as they are.
enum KyWarpPropertyTag : short {
    kyWarpColorMaxTag = 4112,
    kyWarpColorMinTag = 4113,
    kyWarpDisplayWeightsTag = 4114,
    kyWarpPointSizeTag = 4115,
    kyWarpAvatarScaleTag = 4116,
    kyWarpOpacityTag = 4117
};

// Null without a current context, so callers check the result or rely on a drawAvatar that has
// just returned true.
QOpenGLFunctions_2_1* kyWarpGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

} // namespace

// The constructor sets the property pointers, but loading may swap them, so read them through d
// each time instead of keeping a copy. base and zone turn null by themselves when their node is
// destroyed.
struct KyWarpField::Private
{
    QPointer<KyWarpFieldBase> base;
    QPointer<KyWarpFieldZone> zone;
    KyColorProperty* colorMax = nullptr;
    KyColorProperty* colorMin = nullptr;
    KyBoolProperty* displayWeights = nullptr;
    KyIntProperty* pointSize = nullptr;
    KyFloatProperty* opacity = nullptr;
    KyFloatProperty* avatarScale = nullptr;
    // Not owned: each lives in its object's modifier stack.
    QList<KyWarpFieldModifier*> modifiers;
};

// The name given to each property is the key postLoadFile looks it up by, so the two must match
// letter for letter; the translated label is for display only.
KyWarpField::KyWarpField() : d(kyPropertyNew<Private>())
{
    if (kyUndoStack)
        kyUndoStack->lock();
    const QString weightPath = QStringLiteral("/Display/VertexWeight");
    const QString avatarPath = QStringLiteral("/Display/Avatar");
    d->colorMax = kyPropertyNew<KyColorProperty>(QStringLiteral("ColorMax"), false, false, QColor(255, 0, 0));
    d->colorMax->setLabel(tr("Color Max"));
    d->colorMin = kyPropertyNew<KyColorProperty>(QStringLiteral("ColorMin"), false, false, QColor(255, 255, 0));
    d->colorMin->setLabel(tr("Color Min"));
    for (KyColorProperty* color : {d->colorMax, d->colorMin}) {
        color->setIsMappable(false);
        color->setPath(weightPath);
    }
    d->displayWeights = kyPropertyNew<KyBoolProperty>(QStringLiteral("Display Weights"), false, false, true);
    d->displayWeights->setLabel(tr("Display Weights"));
    d->displayWeights->setPath(weightPath);
    d->pointSize = kyPropertyNew<KyIntProperty>(QStringLiteral("Point Size"), false, false, 3);
    d->pointSize->setLabel(tr("Point Size"));
    d->pointSize->setMinMax(0, 10);
    d->pointSize->setIsClamped(true);
    d->pointSize->setPath(weightPath);
    d->opacity = kyPropertyNew<KyFloatProperty>(QStringLiteral("Opacity"), false, false, 0.35f);
    d->opacity->setLabel(tr("Opacity"));
    d->opacity->setMinMax(0.0f, 1.0f);
    d->opacity->setIsClamped(true);
    d->avatarScale = kyPropertyNew<KyFloatProperty>(QStringLiteral("Avatar Scale"), false, false, 1.0f);
    d->avatarScale->setLabel(tr("Avatar Scale"));
    d->avatarScale->setIsClamped(false);
    for (KyFloatProperty* f : {d->opacity, d->avatarScale}) {
        f->setSensitivity(0.005f);
        f->setDisplayAsPercent(true);
        f->setPath(avatarPath);
    }
    // Lists each property on the node and passes its changes on to drawnDataChanged. A new
    // property has to be added here as well as in setPointer, postLoadFile and save.
    for (KyProperty* prop : std::initializer_list<KyProperty*>{d->colorMax, d->colorMin, d->displayWeights,
                                                                d->pointSize, d->opacity, d->avatarScale}) {
        addPropertyToList(prop);
        connect(prop, &KyProperty::currentValueChanged, this, &KyNode::drawnDataChanged);
    }
    if (KyBoolProperty* shadow = getShadowControl())
        shadow->setHidden(true);
    if (kyUndoStack)
        kyUndoStack->unlock();
    // Connected before any modifier can connect its clearWarpField to the same signal. Qt calls
    // slots in the order of connection, so removeWarpField still finds the full list of modifiers.
    connect(this, &KyNode::removed, this, &KyWarpField::removeWarpField);
}

// The base, the zone and the modifiers hold guarded pointers, which clear themselves.
KyWarpField::~KyWarpField() = default;

QPixmap KyWarpField::getIcon() const
{
    // The style belongs to the widget application; under a plain QCoreApplication or
    // QGuiApplication the cast fails and the icon stays empty.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(KyStyle::WarpFieldPixmap), &option);
}

KyWarpFieldBase* KyWarpField::getBase() const
{
    return d->base;
}

KyWarpFieldZone* KyWarpField::getZone() const
{
    return d->zone;
}

// Setting the base it already has returns at once, so no undo item is made for it. Otherwise the
// old base loses its link back, the undo item is built with the old base, and only then do both
// ends take the new value. Null just detaches.
void KyWarpField::setBase(KyWarpFieldBase* base)
{
    KyWarpFieldBase* old = d->base;
    if (base == old)
        return;
    if (old)
        old->m_warpField = nullptr;
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(kyPropertyNew<KyWarpFieldChangeBaseUndoItem>(this, old));
    d->base = base;
    if (base)
        base->m_warpField = this;
}

// The disconnect comes first so that a modifier already joined to this zone is not connected
// twice, which would signal it twice for each move. It cuts every connection from the zone to the
// modifier, not just this one.
void KyWarpField::connectZone(KyWarpFieldModifier* modifier)
{
    if (!d->zone)
        return;
    disconnect(d->zone, nullptr, modifier, nullptr);
    connect(d->zone, &KyNode::transformChanged, modifier, &KyModifier::currentValueChanged);
}

// Works like setBase and also rewires the modifiers: they listen to the zone directly, so each is
// cut off from the old zone and joined to the new one. With null the last loop connects nothing.
void KyWarpField::setZone(KyWarpFieldZone* zone)
{
    KyWarpFieldZone* old = d->zone;
    if (zone == old)
        return;
    if (old) {
        old->m_warpField = nullptr;
        // A zone let go of no longer re-evaluates the modifiers.
        for (KyWarpFieldModifier* modifier : std::as_const(d->modifiers))
            disconnect(old, nullptr, modifier, nullptr);
    }
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(kyPropertyNew<KyWarpFieldChangeZoneUndoItem>(this, old));
    d->zone = zone;
    if (zone)
        zone->m_warpField = this;
    for (KyWarpFieldModifier* modifier : std::as_const(d->modifiers))
        connectZone(modifier);
}

void KyWarpField::setGradientMax(QColor color)
{
    d->colorMax->setColorValue(color);
}

void KyWarpField::setGradientMin(QColor color)
{
    d->colorMin->setColorValue(color);
}

void KyWarpField::setOpacity(float opacity)
{
    d->opacity->setValue(opacity);
}

void KyWarpField::setAvatarScale(float scale)
{
    d->avatarScale->setValue(scale);
}

QColor KyWarpField::getGradientMax() const
{
    return d->colorMax->getColorValue();
}

QColor KyWarpField::getGradientMin() const
{
    return d->colorMin->getColorValue();
}

double KyWarpField::getOpacity() const
{
    return d->opacity->getValue();
}

double KyWarpField::getAvatarScale() const
{
    return d->avatarScale->getValue();
}

bool KyWarpField::getDisplayWeights() const
{
    return d->displayWeights->getBoolValue();
}

int KyWarpField::getPointSize() const
{
    return d->pointSize->getValue();
}

int KyWarpField::getNumModifiers() const
{
    return int(d->modifiers.size());
}

// An index outside the list gives null, where QList::at alone would require a valid one.
KyWarpFieldModifier* KyWarpField::getModifier(int i) const
{
    return i >= 0 && i < d->modifiers.size() ? d->modifiers.at(i) : nullptr;
}

// A modifier calls this from setWarpField once it points here. A second entry would draw its
// weights twice, so a repeated call only warns.
void KyWarpField::addModifier(KyWarpFieldModifier* modifier)
{
    if (d->modifiers.contains(modifier)) {
        qWarning("Modifier passed to KyWarpField::addModifier already in list");
        return;
    }
    d->modifiers.append(modifier);
}

// Does nothing for a modifier that is not listed, so the modifier may call it again after it has
// already left.
void KyWarpField::removeModifier(KyWarpFieldModifier* modifier)
{
    d->modifiers.removeAll(modifier);
}

// Zone and base go first through their setters, which also cuts the modifiers off the zone before
// they are taken out of their stacks.
void KyWarpField::removeWarpField()
{
    setZone(nullptr);
    setBase(nullptr);
    // Taking a modifier out of its stack may delete it, which takes it off this list.
    const QList<KyWarpFieldModifier*> modifiers = d->modifiers;
    for (KyWarpFieldModifier* modifier : modifiers) {
        // The list holds plain pointers, and an earlier pass may have destroyed this modifier.
        // Only its address is compared here; once it has left the list it is not dereferenced.
        if (!d->modifiers.contains(modifier))
            continue;
        if (auto* object = qobject_cast<KyObject*>(modifier->getElementParent()))
            object->removeModifier(modifier);
    }
}

// Can be called for several nodes: the base and the zone are made once and shared, while each
// object gets a modifier of its own.
void KyWarpField::applyToNode(KyNode* node)
{
    if (!node)
        return;
    KyBox3 box;
    KyVec3 center;
    // Measured before the new nodes are hung under the target, and only when one of them is
    // missing; both are placed at the same centre.
    if (!d->base || !d->zone) {
        box = node->getWSBoundingBox();
        center = box.getCenter();
    }
    const QByteArray name = objectName().toUtf8();
    if (!d->base) {
        auto* base = kyPropertyNew<KyWarpFieldBase>();
        if (kyScene)
            kyScene->addNode(base);
        base->setWSPos(center);
        if (kyUndoStack)
            kyUndoStack->lock();
        base->setName((name + "_Base").constData());
        // The handle becomes a child of its base, and the base in turn goes under the deformed
        // node below.
        base->addNodeChild(this, false);
        setBase(base);
        if (kyUndoStack)
            kyUndoStack->unlock();
        node->addNodeChild(base, true);
    }
    if (!d->zone) {
        auto* zone = kyPropertyNew<KyWarpFieldZone>();
        if (kyScene)
            kyScene->addNode(zone);
        zone->setWSPos(center);
        if (kyUndoStack)
            kyUndoStack->lock();
        zone->setName((name + "_Field").constData());
        setZone(zone);
        if (kyUndoStack)
            kyUndoStack->unlock();
        // The zone is a sphere of radius 1 in its own space, since apply weighs vertices up to
        // distance 1 from its origin. Half the box size therefore makes it reach the faces of the
        // box: a box of 4 by 2 by 6 gives a scale of 2, 1, 3, with the box's corners left outside.
        zone->getScaleControl()->setValue(box.getSize() * 0.5f);
        node->addNodeChild(zone, true);
    }
    // A node without an object keeps the base and the zone made above but gets no modifier.
    KyObject* object = node->getObject();
    if (!object)
        return;
    // One modifier of this warp field per object, as a second would apply the handle's motion
    // again on top of the first.
    for (const KyWarpFieldModifier* modifier : std::as_const(d->modifiers)) {
        if (modifier->getElementParent() == object)
            return;
    }
    if (kyUndoStack)
        kyUndoStack->lock();
    auto* modifier = kyPropertyNew<KyWarpFieldModifier>();
    modifier->setName(name.constData());
    modifier->setWarpField(this);
    if (kyUndoStack)
        kyUndoStack->unlock();
    object->addModifier(modifier, 0);
}

// ---------------------------------------------------------------------------------------------
// Files

void KyWarpField::loadSection(KyInFile* file, short sectionId)
{
    // Only reads the pointers; the objects they stand for arrive through setPointer under the same
    // section id.
    switch (sectionId) {
    case kyWarpBaseSection:
    case kyWarpZoneSection:
    case kyWarpOldBaseSection:
    case kyWarpOldZoneSection:
        file->readPointer();
        return;
    case kyWarpPropertiesSection:
    case kyWarpOldPropertiesSection:
        // Pointers up to the first that does not read: the section's end or damage.
        while (file->getSectionBytesLeft() > 0 && file->readPointer() == 0) {
        }
        return;
    default:
        KyNode::loadSection(file, sectionId);
    }
}

void KyWarpField::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    // A stored property of the right class replaces the constructor's; anything else keeps it.
    const auto replace = [this, target](auto*& slot) { kyTakeProperty(slot, target, this, this, &KyNode::drawnDataChanged); };
    // A target of another class casts to null, which clears the base or the zone. An unknown tag
    // among the properties is ignored, and an unknown section goes to KyNode.
    switch (sectionId) {
    case kyWarpBaseSection:
    case kyWarpOldBaseSection:
        setBase(qobject_cast<KyWarpFieldBase*>(target));
        return;
    case kyWarpZoneSection:
    case kyWarpOldZoneSection:
        setZone(qobject_cast<KyWarpFieldZone*>(target));
        return;
    case kyWarpPropertiesSection:
    case kyWarpOldPropertiesSection:
        switch (pointerId) {
        case kyWarpColorMaxTag:
            return replace(d->colorMax);
        case kyWarpColorMinTag:
            return replace(d->colorMin);
        case kyWarpDisplayWeightsTag:
            return replace(d->displayWeights);
        case kyWarpPointSizeTag:
            return replace(d->pointSize);
        case kyWarpAvatarScaleTag:
            return replace(d->avatarScale);
        case kyWarpOpacityTag:
            return replace(d->opacity);
        default:
            return;
        }
    default:
        KyNode::setPointer(file, sectionId, pointerId, target);
    }
}

void KyWarpField::postLoadFile(const KyInFile* file)
{
    KyNode::postLoadFile(file);
    // What the file listed among the node's properties took the constructor's places.
    const auto follow = [this](auto*& slot, const char* name) {
        kyTakeListedProperty(*this, slot, QString::fromLatin1(name), this, &KyNode::drawnDataChanged);
    };
    follow(d->colorMax, "ColorMax");
    follow(d->colorMin, "ColorMin");
    follow(d->displayWeights, "Display Weights");
    follow(d->pointSize, "Point Size");
    follow(d->opacity, "Opacity");
    follow(d->avatarScale, "Avatar Scale");
}

// A missing base or zone writes no section at all. The properties section is always written, and
// because each pointer carries its tag, setPointer does not depend on their order.
void KyWarpField::save(KyOutFile* file) const
{
    KyNode::save(file);
    if (d->base)
        file->writePointerSection(kyWarpBaseSection, d->base, 0);
    if (d->zone)
        file->writePointerSection(kyWarpZoneSection, d->zone, 0);
    file->startSection(kyWarpPropertiesSection);
    file->writePointer(d->colorMax, kyWarpColorMaxTag);
    file->writePointer(d->colorMin, kyWarpColorMinTag);
    file->writePointer(d->displayWeights, kyWarpDisplayWeightsTag);
    file->writePointer(d->pointSize, kyWarpPointSizeTag);
    file->writePointer(d->avatarScale, kyWarpAvatarScaleTag);
    file->writePointer(d->opacity, kyWarpOpacityTag);
    file->endSection();
}

// ---------------------------------------------------------------------------------------------
// Drawing and boxes

namespace {

// built records that a build was tried, not that it worked: built with a null mesh means there is
// none to be had under that name.
struct KySharedWarpMesh
{
    KyPolyMesh* mesh = nullptr;
    bool built = false;
};

// The shared meshes and the box round each pair, built on first use and kept for the process.
std::map<std::string, KySharedWarpMesh>& kyWarpMeshes()
{
    static std::map<std::string, KySharedWarpMesh> meshes;
    return meshes;
}

// A missing mesh adds nothing, and with neither the default box comes back. The result is in the
// meshes' own units, before the avatar scale.
KyBox3 kyWarpMeshBox(const char* first, const char* second)
{
    KyBox3 box;
    for (const char* name : {first, second}) {
        if (const KyPolyMesh* mesh = KyWarpField::sharedMesh(name))
            box.include(mesh->getBoundingBox());
    }
    return box;
}

void kyWarpPickColor(QOpenGLFunctions_2_1* gl, const KyNode& node)
{
    // Shifted by one so that 0 stays free for a missing scene: the node at index 0 gets code 1,
    // the one at index 6 gets 7.
    const int code = kyScene ? kyScene->findNodeIndex(&node) + 1 : 0;
    KyPickStyle::setGLPickColor(gl, code);
}

} // namespace

// The built-in mesh of that name as a polygon mesh, held for the process; null without one.
KyPolyMesh* kyWarpBuildMesh(const char* name)
{
    if (!kyFindEmbeddedMesh(name))
        return nullptr;
    auto* mesh = kyPropertyNew<KyPolyMesh>();
    // This reference is what keeps the mesh alive for the process; a failed build gives it back
    // through unref.
    mesh->ref();
    if (!kyBuildEmbeddedMesh(name, mesh)) {
        mesh->unref();
        return nullptr;
    }
    return mesh;
}

KyPolyMesh* KyWarpField::sharedMesh(const char* name)
{
    // Keyed by the text of the name, not its address. The lookup adds an empty entry on first use,
    // and references into a std::map stay valid when others are added.
    KySharedWarpMesh& entry = kyWarpMeshes()[name];
    if (!entry.built) {
        // Set before the build so that a failure is remembered too, and a missing mesh is not
        // looked for again on every draw.
        entry.built = true;
        entry.mesh = kyWarpBuildMesh(name);
    }
    return entry.mesh;
}

void KyWarpField::drawMesh(const KyPolyMesh* mesh)
{
    QOpenGLFunctions_2_1* gl = kyWarpGL();
    if (!gl || !mesh)
        return;
    const KyPnt3* points = mesh->getVerticesPtr();
    const float* normals = mesh->getNormalsPtr();
    const int numPoints = mesh->getNumVertices();
    if (!points)
        return;
    const auto corner = [&](const KyHalfEdge& edge) {
        const int v = edge.vertIdx;
        if (v < 0 || v >= numPoints)
            return;
        // OpenGL takes the current normal when glVertex is called, so the normal goes first.
        // Normals are packed three floats to a vertex: the one for vertex 5 starts at float 15.
        if (normals)
            gl->glNormal3fv(normals + size_t(v) * 3);
        gl->glVertex3f(points[v].x, points[v].y, points[v].z);
    };
    if (const KyTriangle* tris = mesh->getTrisPtr()) {
        gl->glBegin(GL_TRIANGLES);
        for (int i = 0; i < mesh->getNumTris(); ++i) {
            for (const KyHalfEdge& edge : tris[i].edges)
                corner(edge);
        }
        gl->glEnd();
    }
    if (const KyQuad* quads = mesh->getQuadsPtr()) {
        gl->glBegin(GL_QUADS);
        for (int i = 0; i < mesh->getNumQuads(); ++i) {
            for (const KyHalfEdge& edge : quads[i].edges)
                corner(edge);
        }
        gl->glEnd();
    }
}

// The order of steps matters. The attributes are pushed before lighting and colour change, and the
// world transform comes before the scale, so the scale works in the node's own space and leaves
// its position alone. Once the attributes are pushed the method must return true, as that is the
// caller's cue to pop them.
bool KyWarpField::drawAvatar(const KyDrawStyle& style, const KyNode& node, const char* minMesh, const char* maxMesh)
{
    QOpenGLFunctions_2_1* gl = kyWarpGL();
    if (!gl)
        return false;
    const float o = float(getOpacity());
    const float s = float(getAvatarScale());
    gl->glPushAttrib(GL_LIGHTING_BIT | GL_CURRENT_BIT);
    gl->glPushMatrix();
    // With lighting off the colours come out as set, which the pick code depends on.
    gl->glDisable(GL_LIGHTING);
    node.multWSTransformGL();
    const int shade = style.shadeStyle();
    bool colorMode = false;
    // colorMode stays false for picking and for the later passes of the wire styles, so both
    // meshes keep the one colour set here; a gradient colour would overwrite the pick code.
    if (shade == KyDrawStyle::PICK) {
        kyWarpPickColor(gl, node);
    } else if ((shade == KyDrawStyle::WIRE_SHADED || shade == KyDrawStyle::WIRE_TEXTURED) && style.pass() >= 2) {
        gl->glColor4f(0.0f, 0.0f, 0.0f, o);
    } else {
        colorMode = true;
    }
    gl->glScalef(s, s, s);
    const auto setColor = [gl, o](const QColor& c) { gl->glColor4f(float(c.redF()), float(c.greenF()), float(c.blueF()), o); };
    if (colorMode)
        setColor(getGradientMin());
    drawMesh(sharedMesh(minMesh));
    if (colorMode)
        setColor(getGradientMax());
    drawMesh(sharedMesh(maxMesh));
    gl->glPopMatrix();
    return true;
}

void KyWarpField::drawGeometry(const KyDrawStyle& style)
{
    if (style.drawObjectsOnly())
        return;
    // False means that nothing was pushed, so there is nothing to pop either.
    if (!drawAvatar(style, *this, "WarpField_handle_ColorMin", "WarpField_handle_ColorMax"))
        return;
    // The weights show while the handle, its base or its zone is selected. Picking leaves them
    // out, since their colours would be taken for pick codes.
    const bool selected = isSelected() || (d->base && d->base->isSelected()) || (d->zone && d->zone->isSelected());
    if (selected && style.shadeStyle() != KyDrawStyle::PICK) {
        for (const KyWarpFieldModifier* modifier : std::as_const(d->modifiers))
            drawVertexWeights(modifier);
    }
    // The pop comes after the weights so that they are still drawn with lighting off, and it
    // restores the colour they changed. The functions cannot be null here, as drawAvatar has just
    // used them.
    kyWarpGL()->glPopAttrib();
}

// Draws the weights left by the modifier's last apply as coloured points on the object's cached
// geometry. drawAvatar has already popped the node's matrix, so the points use the one
// drawGeometry was called with.
void KyWarpField::drawVertexWeights(const KyWarpFieldModifier* modifier)
{
    QOpenGLFunctions_2_1* gl = kyWarpGL();
    if (!gl || !getDisplayWeights())
        return;
    const quint16* weights = modifier->getWeights();
    auto* object = qobject_cast<KyObject*>(modifier->getElementParent());
    if (!weights || !object)
        return;
    auto* node = qobject_cast<KyNode*>(object->getElementParent());
    if (node && !node->isVisible())
        return;
    const KyVertexMesh* geom = object->getCachedGeom();
    if (!geom)
        return;
    const KyPnt3* points = geom->getVerticesPtr();
    // Only the vertices the last apply weighed have weights.
    const int n = std::min(geom->getNumVertices(), modifier->getWeightCapacity());
    if (!points || n < 1)
        return;
    KyColorGradient gradient(KyColorGradient::RGB);
    gradient.addGradientColor(getGradientMin(), 0.0f);
    gradient.addGradientColor(getGradientMax(), 1.0f);
    gl->glPointSize(float(getPointSize()));
    gl->glBegin(GL_POINTS);
    for (int i = 0; i < n; ++i) {
        const quint16 w = weights[i];
        // A weight of 0 pulls nothing and gets no point. 65535 is full weight and takes the max
        // colour; 13107 gives 0.2, a fifth of the way up from the min colour.
        if (w == 0)
            continue;
        const QColor c = gradient.getColor(float(w) / 65535.0f);
        gl->glColor3f(float(c.redF()), float(c.greenF()), float(c.blueF()));
        gl->glVertex3f(points[i].x, points[i].y, points[i].z);
    }
    gl->glEnd();
}

KyBox3 KyWarpField::getLocalBoundingBox()
{
    return kyWarpMeshBox("WarpField_handle_ColorMax", "WarpField_handle_ColorMin");
}

KyOrientedBox3 KyWarpField::getLocalOrientedBox()
{
    // The avatar is drawn scaled but the box of its meshes is not, so the scale is passed along
    // separately: a box 2 wide at an avatar scale of 1.5 comes out 3 wide.
    const float s = float(getAvatarScale());
    return KyOrientedBox3(getLocalBoundingBox(), KyVec3(0, 0, 0), KyQuat(), KyVec3(s, s, s));
}
