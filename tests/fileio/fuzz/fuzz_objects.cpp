// Fuzz target of the classes' own readers. Each input is a native file whose root is one of the
// persistent classes of the table below: the file-type text of the file's information names the
// row (any other type picks a row from the text, so no input is wasted). The file is read into a
// fresh object of that class, every value the object offers is evaluated at a few times, and the
// object is written back through the writer. Whatever the read made is deleted afterwards, so a
// leak is one of the classes' own.
//
// With KY_FUZZ_SEED_DIR set, the target first writes one well-formed file of each row into that
// folder. A class that reads sections joins by a row in kyFuzzRoots() and, when it offers values
// that the evaluation does not reach yet, by a few lines in kyFuzzEvaluate().

#include "kydynlodhandler.h"
#include "kyeasyposedata.h"

#include "base/ky3dspline.h"
#include "base/kybase.h"
#include "base/kycolorgradient.h"
#include "base/kyelementdata.h"
#include "base/kygeomsourcefiledata.h"
#include "base/kyline3.h"
#include "base/kymatrix3.h"
#include "base/kymessageservice.h"
#include "base/kynaturalspline.h"
#include "base/kyquat.h"
#include "base/kyrefcounteditem.h"
#include "base/kyrotationorder.h"
#include "base/kysettings.h"
#include "base/kysimpleelementdata.h"
#include "base/kysourcefiledata.h"
#include "base/kytime.h"
#include "base/kytsharedpointer.h"
#include "base/kyvec3.h"
#include "elements/kybackdrop.h"
#include "render/kydefaultmaterial.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyelement.h"
#include "elements/kypointlight.h"
#include "elements/kyspotlight.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyimageproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kynodeproperty.h"
#include "properties/kynumericexpression.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "properties/kypropertylink.h"
#include "properties/kyproplink.h"
#include "rigging/kymaskedmorph.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kyobjectoffset.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposerbinding.h"
#include "rigging/kyposercurve.h"
#include "rigging/kyposerikchain.h"
#include "rigging/kyposerikchains.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposermatspheres.h"
#include "rigging/kyposersmoothscale.h"
#include "rigging/kyposertwistparam.h"
#include "rigging/kyposerweld.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"
#include "rigging/kyweld.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QApplication>

#include <sanitizer/allocator_interface.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <unordered_set>
#include <vector>

// The toolkit's hooks for the making and the destruction of every object (exported by the core
// library of the toolkit for debugging tools); the indices are those of its hook table.
extern quintptr qtHookData[];

namespace {

enum : int { kyHookAddObject = 3, kyHookRemoveObject = 4 };

// Every object made while an input is handled and not yet destroyed.
std::unordered_set<QObject*>& kyFuzzMade()
{
    static std::unordered_set<QObject*> made;
    return made;
}

bool kyFuzzTracking = false;

void kyFuzzOnAdd(QObject* object)
{
    if (kyFuzzTracking)
        kyFuzzMade().insert(object);
}

void kyFuzzOnRemove(QObject* object)
{
    kyFuzzMade().erase(object);
}

// Only what ends the process is worth printing: the read errors of mutated files are expected.
void kyFuzzQuiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Deletes what the input made and nothing took: the model objects that have no parent and were
// allocated on their own (not members of something else). Their children go with them; objects
// that went into something older than the input stay where they are, and so do the groups that
// are in a property tree, which the tree keeps without being their parent. With keepTrees the
// property trees stay too: the process-wide default tree is made by the first read.
void kyFuzzDeleteMade(bool keepTrees = false)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Groups that no tree took go together: the links a damaged file left between them (also
    // into a tree's groups) would have one delete another that a third still links to.
    QList<KyPropertyGroup*> looseGroups;
    for (QObject* object : kyFuzzMade()) {
        auto* group = qobject_cast<KyPropertyGroup*>(object);
        if (group && !group->parent() && !group->getTree() && __sanitizer_get_ownership(group))
            looseGroups.append(group);
    }
    KyPropertyGroup::deleteLooseGroups(looseGroups);
    for (;;) {
        QObject* orphan = nullptr;
        for (QObject* object : kyFuzzMade()) {
            // A shared item that something still references goes with its last holder.
            const auto* shared = dynamic_cast<const KyRefCountedItem*>(object);
            // An element's data item has no parent: its owner deletes it.
            const auto* item = qobject_cast<const KyElementData*>(object);
            if (!object->parent() && qobject_cast<KyBase*>(object)
                && !(keepTrees && qobject_cast<KyPropertyGroupTree*>(object))
                && !(shared && shared->getRefCount() > 0)
                && !(item && item->getOwner())
                && __sanitizer_get_ownership(object)) {
                const auto* group = qobject_cast<KyPropertyGroup*>(object);
                if (group && group->getTree())
                    continue;
                orphan = object;
                break;
            }
        }
        if (!orphan)
            break;
        kyFuzzMade().erase(orphan);
        delete orphan;
    }
    kyFuzzMade().clear();
}

// The root element: a test may give it properties and children, which its sections carry.
class KyFuzzElement : public KyElement
{
    Q_OBJECT
public:
    explicit KyFuzzElement(const QString& name = QString()) : KyElement(name) {}
    using KyElement::addElementChild;
    using KyElement::addPropertyToList;
};

// A mesh of n vertices for the modifiers to move.
class KyFuzzMesh : public KyVertexMesh
{
    Q_OBJECT
public:
    KyFuzzMesh() = default;
    KyFuzzMesh(const KyFuzzMesh& other, bool share) : KyVertexMesh(other, share) {}
    KyVertexMesh* getModifiableGeom(bool share) const override { return new KyFuzzMesh(*this, share); }
};

KyVertexMesh* kyFuzzMesh(int n)
{
    auto* mesh = new KyFuzzMesh();
    KyPnt3* p = mesh->setVertexArray(n);
    for (int i = 0; i < n; ++i)
        p[i] = KyPnt3(float(i), 0.5f * float(i), -float(i));
    return mesh;
}

// The morph's own loop over a set that nothing references.
class KyFuzzMorph : public KyMorph
{
    Q_OBJECT
public:
    void applyDeltas(KyVertexMesh& mesh, KyMorphDeltas& deltas, float value) { apply(mesh, deltas, value); }
};

// A delta set that writes its sections into the file it is given, so that a seed holds them.
class KyFuzzMorphDeltas : public KyMorphDeltas
{
    Q_OBJECT
public:
    void save(KyOutFile* file) const override { writeData(file); }
};

const KyTime kyFuzzTimes[] = {INT_MIN, -kyTicksPerSecond, 0, 1, 77, kyTicksPerSecond,
                              10 * kyTicksPerSecond + 3, INT_MAX};

// Evaluates everything the object offers, and what it controls or holds, at the times above.
void kyFuzzEvaluate(QObject* object, int depth)
{
    if (!object || depth > 8)
        return;
    volatile double sink = 0;
    if (auto* f = qobject_cast<KyFloatProperty*>(object)) {
        for (KyTime t : kyFuzzTimes)
            sink = f->getValue(t) + f->getRawValue(t) + f->getLocalValue(t);
        sink = f->getValue();
    }
    if (auto* i = qobject_cast<KyIntProperty*>(object)) {
        for (KyTime t : kyFuzzTimes)
            sink = double(i->getValue(t)) + i->getRawValue(t) + i->getLocalValue(t);
        sink = i->getValue();
    }
    if (auto* e = qobject_cast<KyEnumProperty*>(object)) {
        for (KyTime t : kyFuzzTimes)
            sink = e->getStringValue(t).size();
        sink = e->getValue();
    }
    if (auto* c = qobject_cast<KyColorProperty*>(object))
        sink = c->getColorValue().red();
    if (auto* b = qobject_cast<KyBoolProperty*>(object))
        sink = b->getBoolValue();
    if (auto* n = qobject_cast<KyNodeProperty*>(object)) {
        for (KyTime t : kyFuzzTimes)
            kyFuzzEvaluate(n->getValue(t), depth + 1);
    }
    if (auto* nn = qobject_cast<KyNumericNodeProperty*>(object))
        kyFuzzEvaluate(nn->getNode(), depth + 1);
    if (auto* image = qobject_cast<KyImageProperty*>(object))
        sink = image->getValue() != nullptr;
    if (auto* numeric = qobject_cast<KyNumericProperty*>(object)) {
        for (KyTime t : kyFuzzTimes)
            sink = numeric->getMapValue(t) != nullptr;
    }
    if (auto* prop = qobject_cast<KyProperty*>(object)) {
        for (int i = 0; i < prop->getNumControllers(); ++i)
            kyFuzzEvaluate(prop->getController(i), depth + 1);
    }
    if (auto* controller = qobject_cast<KyNumericController*>(object)) {
        for (KyTime t : kyFuzzTimes) {
            sink = controller->apply(1.5, t, false) + controller->apply(-2, t, true);
            sink = controller->applyInverse(0.25, t, false);
        }
    }
    if (auto* erc = qobject_cast<KyERCLink*>(object)) {
        for (KyTime t : kyFuzzTimes)
            sink = erc->evaluate(t, false) + erc->evaluate(t, true);
    }
    if (auto* link = qobject_cast<KyPropertyLink*>(object)) {
        for (int i = 0; i < link->getNumEntries(); ++i)
            sink = link->getEntry(i).scalar + link->getEntry(i).addend;
    }
    if (auto* light = qobject_cast<KyDistantLight*>(object)) {
        // What the viewports and the renderer read of a light, through whatever the file bound.
        sink = light->isOn() + light->getIntensity() + light->getDiffuseColor().red() + light->getShadowType();
        sink = light->getFocalDistance() + light->getWSDirection().z;
        if (auto* spot = qobject_cast<KySpotLight*>(light))
            sink = KySpotLight::spotExponent(float(spot->getSpreadAngleControl() ? spot->getSpreadAngleControl()->getValue() : 0.0));
    }
    if (auto* subd = qobject_cast<KySubDMesh*>(object)) {
        // Every cache and a pass read through the patches' indices.
        sink = subd->getNumEdges() + subd->getNumNormals() + subd->getNumMaterialGroups() + subd->getNumFaceGroups();
        KyTSharedPointer<KyVertexMesh> copy(subd->getModifiableGeom(false));
        static_cast<KySubDMesh*>(copy.getPointer())->subdivideCatmullClark(1);
        sink = static_cast<KySubDMesh*>(copy.getPointer())->getNumNormals();
    }
    if (auto* mrm = qobject_cast<KyMRMMesh*>(object)) {
        for (int i = 0; i < mrm->getNumFacetSets(); ++i) {
            mrm->setActiveFacetSet(i);
            sink = mrm->getNumNormals() + mrm->getNumMaterialGroups();
        }
    }
    if (auto* natural = qobject_cast<KyNaturalSpline*>(object)) {
        for (float x : {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 2.0f})
            sink = natural->getValue(x);
        sink = natural->getMin() + natural->getMax();
        for (int i = 0; i < natural->getNumPoints(); ++i)
            sink = natural->getX(i) + natural->getY(i);
    }
    if (auto* curve = qobject_cast<Ky3DSpline*>(object)) {
        int segment = 0;
        for (float u : {-0.5f, 0.0f, 0.25f, 1.0f, 1.5f})
            sink = curve->interpolate(u, &segment).x;
        for (int s = 0; s < curve->getNumPoints(); ++s)
            sink = curve->interpolate(0.5f, s).y;
        sink = curve->nearestPoint(KyVec3(1, 2, 3), &segment).z;
    }
    if (auto* gradient = qobject_cast<KyColorGradient*>(object)) {
        for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f})
            sink = gradient->getColor(t).green();
        for (int i = 0; i < gradient->getNumGradients(); ++i)
            sink = gradient->getGradientValue(i) + gradient->getGradientColor(i).blue();
    }
    if (auto* data = qobject_cast<KySimpleElementData*>(object))
        sink = data->getSettings()->toString().size();
    if (auto* pose = qobject_cast<KyEasyPoseData*>(object))
        sink = pose->getStiffness() + pose->getMass() + (pose->isPinned() ? 1 : 0);
    if (auto* source = qobject_cast<KyGeomSourceFileData*>(object))
        sink = source->getGroupName().size();
    if (auto* node = qobject_cast<KyNode*>(object)) {
        KyVec3 pos;
        KyQuat rot;
        KyMatrix3 scale;
        for (KyTime t : kyFuzzTimes) {
            node->getWSTransform(t, pos, rot, scale);
            sink = pos.x + rot.w + scale.getValue()[0];
            node->getLocalTransform(t, pos, rot, scale);
            sink = pos.y + rot.x + scale.getValue()[4];
        }
        // The kept transform, filled and then asked again.
        sink = node->getWSTransform().getValue()[9] + node->getWSPos().z + node->getWSRot().y + node->getLocalScale().getValue()[8];
        sink = node->isVisible() + node->isSelectable() + node->castsShadow() + node->isHidden();
        kyFuzzEvaluate(node->getNodeParent(), depth + 1);
    }
    if (auto* param = qobject_cast<KyPoserJointParam*>(object)) {
        // The spheres as the file gave them, singular or not a number included.
        const KyPoserMatSpheres spheres(param->getDynamicMatrix(), param->getStaticMatrix());
        for (const KyVec3& p : {KyVec3(0, 0, 0), KyVec3(0.5f, 1, -2), KyVec3(40, 0, 0)})
            sink = spheres.calcWeight(p);
        sink = param->getAxis() + param->isFlipped() + param->applyMatrices() + param->type();
        kyFuzzEvaluate(param->getDriver(), depth + 1);
    }
    if (auto* bend = qobject_cast<KyPoserBendParam*>(object)) {
        float a, b, c, d;
        bend->getAngles(a, b, c, d);
        sink = a + b + c + d + bend->applyAngles() + bend->applyBulges() + bend->getNegRightBulge();
    }
    if (auto* twist = qobject_cast<KyPoserTwistParam*>(object))
        sink = twist->getStart() + twist->getEnd() + twist->applyBlend();
    if (auto* scale = qobject_cast<KyPoserSmoothScale*>(object))
        sink = scale->getLoEnd() + scale->getHiEnd() + scale->loValid() + scale->hiValid() + scale->applyZones();
    if (auto* joint = qobject_cast<KyPoserJoint*>(object)) {
        sink = joint->bendingOn();
        for (int i = 0; i < joint->getNumParams(); ++i)
            kyFuzzEvaluate(joint->getParam(i), depth + 1);
    }
    if (auto* deltas = qobject_cast<KyMorphDeltas*>(object)) {
        // The list as read, through the morph's own loop onto a mesh smaller than most indices.
        sink = deltas->getMaxVertexIndex() + deltas->getVertCount() + deltas->getVertexDeltaIndex(3);
        for (int i = 0; i < deltas->getNumDeltas(); ++i)
            sink = deltas->getDeltaVec(i).x;
        KyTSharedPointer<KyVertexMesh> mesh(kyFuzzMesh(4));
        KyFuzzMorph morph;
        morph.applyDeltas(*mesh, *deltas, 0.5f);
    }
    if (auto* morph = qobject_cast<KyMorph*>(object)) {
        KyTSharedPointer<KyVertexMesh> mesh(kyFuzzMesh(8));
        KyNode node;
        morph->getValueChannel()->setValue(0, 0.5f);
        morph->apply(*mesh, node);
        morph->applyInverse(*mesh, node);
        sink = morph->getDeltas()->getNumDeltas();
    }
    if (auto* offset = qobject_cast<KyObjectOffset*>(object))
        sink = offset->getMatrix().get(3, 0);
    if (auto* modifier = qobject_cast<KyWarpFieldModifier*>(object)) {
        KyTSharedPointer<KyVertexMesh> mesh(kyFuzzMesh(8));
        KyNode node;
        modifier->apply(*mesh, node);
        modifier->applyInverse(*mesh, node);
    }
    if (auto* zone = qobject_cast<KyWarpFieldZone*>(object))
        sink = zone->getSpline()->getValue(0.5f);
    if (auto* field = qobject_cast<KyWarpField*>(object))
        sink = field->getOpacity() + field->getAvatarScale() + field->getPointSize() + field->getNumModifiers();
    if (auto* element = qobject_cast<KyElement*>(object)) {
        sink = element->getLabel().size();
        for (int i = 0; i < element->getNumProperties(); ++i)
            kyFuzzEvaluate(element->getProperty(i), depth + 1);
        for (int i = 0; i < element->getNumElementChildren(); ++i)
            kyFuzzEvaluate(element->getElementChild(i), depth + 1);
    }
    (void)sink;
}

// Fills a property with keys of every kind the class knows.
void kyFuzzFloatKeys(KyFloatProperty* f)
{
    f->setMinMax(-10, 10);
    f->setValue(0, 1.0f, KyFloatProperty::LINEAR_INTERP);
    f->setValue(160, 2.0f, KyFloatProperty::CONSTANT_INTERP);
    f->setValue(480, -1.0f, KyFloatProperty::TCB_INTERP);
    f->setValue(4800, 3.0f, KyFloatProperty::HERMITE_INTERP);
}

void kyFuzzIntKeys(KyIntProperty* i)
{
    i->setValue(0, 1);
    i->setValue(160, 5);
    i->setValue(960, 2);
}

struct KyFuzzRoot
{
    // The file type the seed is written under.
    const char* type;
    KyBase* (*make)();
    // Gives the seed's root what a real one holds; objects it refers to are made children of
    // keep, which outlives the writing of the seed.
    void (*fill)(KyBase* root, QObject* keep);
};

template <class T>
KyBase* kyFuzzMake()
{
    return new T;
}

const std::vector<KyFuzzRoot>& kyFuzzRoots()
{
    static const std::vector<KyFuzzRoot> roots = {
        {"KyFloatProperty", kyFuzzMake<KyFloatProperty>,
         [](KyBase* root, QObject* keep) {
             auto* f = static_cast<KyFloatProperty*>(root);
             kyFuzzFloatKeys(f);
             auto* driver = new KyFloatProperty(QStringLiteral("driver"), true, false, 0.5f);
             driver->setParent(keep);
             driver->setValue(0, 2.0f);
             f->insertController(new KyERCLink(driver, 2.0, 0.5));
             f->insertController(new KyNumericExpression(QStringLiteral("value = value * 2 + time")));
         }},
        {"KyIntProperty", kyFuzzMake<KyIntProperty>,
         [](KyBase* root, QObject* keep) {
             auto* i = static_cast<KyIntProperty*>(root);
             i->setMinMax(-3, 30);
             kyFuzzIntKeys(i);
             auto* driver = new KyFloatProperty(QStringLiteral("driver"), true, false, 1.0f);
             driver->setParent(keep);
             i->insertController(new KyERCLink(driver, 3.0, 1.0));
         }},
        {"KyBoolProperty", kyFuzzMake<KyBoolProperty>,
         [](KyBase* root, QObject*) {
             auto* b = static_cast<KyBoolProperty*>(root);
             b->setValue(0, 1);
             b->setValue(320, 0);
         }},
        {"KyColorProperty", kyFuzzMake<KyColorProperty>,
         [](KyBase* root, QObject*) {
             auto* c = static_cast<KyColorProperty*>(root);
             c->setColorValue(0, QColor(10, 20, 30));
             c->setColorValue(480, QColor(200, 100, 0));
         }},
        {"KyEnumProperty", kyFuzzMake<KyEnumProperty>,
         [](KyBase* root, QObject*) {
             auto* e = static_cast<KyEnumProperty*>(root);
             e->addItem(QStringLiteral("Off"));
             e->addItem(QStringLiteral("On"));
             e->addItem(QStringLiteral("Auto"));
             e->setValue(0, 1);
             e->setValue(160, 2);
         }},
        {"KyNodeProperty", kyFuzzMake<KyNodeProperty>,
         [](KyBase* root, QObject* keep) {
             auto* n = static_cast<KyNodeProperty*>(root);
             auto* first = new KyNode;
             auto* second = new KyNode;
             first->setParent(keep);
             second->setParent(keep);
             first->setName("first");
             second->setName("second");
             n->setValue(0, first);
             n->setValue(480, second);
             n->setValue(960, nullptr);
         }},
        {"KyNumericNodeProperty", kyFuzzMake<KyNumericNodeProperty>,
         [](KyBase* root, QObject* keep) {
             auto* nn = static_cast<KyNumericNodeProperty*>(root);
             auto* node = new KyNode;
             node->setParent(keep);
             nn->setNode(node);
             kyFuzzFloatKeys(nn);
         }},
        {"KyImageProperty", kyFuzzMake<KyImageProperty>, [](KyBase*, QObject*) {}},
        {"KyERCLink", kyFuzzMake<KyERCLink>,
         [](KyBase* root, QObject* keep) {
             auto* erc = static_cast<KyERCLink*>(root);
             auto* prop = new KyFloatProperty(QStringLiteral("source"), true, false, 1.0f);
             prop->setParent(keep);
             kyFuzzFloatKeys(prop);
             erc->setType(KyERCLink::ERCDivideBy);
             erc->setProperty(prop);
             erc->setScalar(4.0);
             erc->setAddend(-1.0);
         }},
        {"KyNumericExpression", kyFuzzMake<KyNumericExpression>,
         [](KyBase* root, QObject*) {
             static_cast<KyNumericExpression*>(root)->setExpression(
                 QStringLiteral("value = Math.sin(time / 4800) + value"));
         }},
        {"KyPropertyLink", kyFuzzMake<KyPropertyLink>, [](KyBase*, QObject*) {}},
        {"KyNaturalSpline", kyFuzzMake<KyNaturalSpline>,
         [](KyBase* root, QObject*) {
             auto* s = static_cast<KyNaturalSpline*>(root);
             s->insertPoint(0.0f, 0.0f);
             s->insertPoint(0.4f, 0.9f);
             s->insertPoint(1.0f, 0.2f);
         }},
        {"Ky3DSpline", kyFuzzMake<Ky3DSpline>,
         [](KyBase* root, QObject*) { static_cast<Ky3DSpline*>(root)->insertPoint(KyVec3(1, 1, 0), 1); }},
        {"KyColorGradient", kyFuzzMake<KyColorGradient>,
         [](KyBase* root, QObject*) {
             auto* g = static_cast<KyColorGradient*>(root);
             g->addGradientColor(QColor(255, 0, 0), 0.0f);
             g->addGradientColor(QColor(0, 0, 255), 1.0f);
         }},
        {"KySimpleElementData", [] { return static_cast<KyBase*>(new KySimpleElementData("data", true)); },
         [](KyBase* root, QObject*) {
             static_cast<KySimpleElementData*>(root)->getSettings()->setStringValue(
                 QStringLiteral("key"), QStringLiteral("value"));
         }},
        {"KySourceFileData", [] { return static_cast<KyBase*>(new KySourceFileData); },
         [](KyBase*, QObject*) {}},
        {"KyGeomSourceFileData", [] { return static_cast<KyBase*>(new KyGeomSourceFileData); },
         [](KyBase* root, QObject*) {
             static_cast<KyGeomSourceFileData*>(root)->setGroupName(QStringLiteral("body"));
         }},
        {"KyNode", kyFuzzMake<KyNode>,
         [](KyBase* root, QObject* keep) {
             // A parent, so that its definition and the pointers of the hierarchy are in the file too.
             auto* node = static_cast<KyNode*>(root);
             auto* parent = new KyNode;
             parent->setParent(keep);
             parent->setName("parent");
             parent->getYRotControl()->setValue(0, 30.0f);
             parent->getYRotControl()->setValue(960, -45.0f);
             parent->addNodeChild(node);
             node->setName("node");
             kyFuzzFloatKeys(node->getXPosControl());
             kyFuzzFloatKeys(node->getZRotControl());
             node->getScaleControl()->setValue(0, 1.0f);
             node->getScaleControl()->setValue(480, 2.0f);
             node->getXScaleControl()->setValue(160, 0.5f);
             node->setOrigin(KyVec3(1, 2, 3));
             node->setEndPoint(KyVec3(0, 4, 0));
             node->setOrientation(KyQuat(0, 0.6, 0, 0.8));
             node->setRotationOrder(KyRotationOrder(3));
             node->setInheritScale(false);
             node->setHidden(true);
             node->setPointAtStrength(0.5f);
         }},
        {"KySkeleton", kyFuzzMake<KySkeleton>,
         [](KyBase* root, QObject* keep) {
             // A cloth of two bones fitted to a body of the same bones, welded hip to chest, so
             // the follow record, its links, the follow bones, an end point and the weld list are
             // all in the file.
             auto* cloth = static_cast<KySkeleton*>(root);
             cloth->setName("cloth");
             auto* body = new KySkeleton;
             body->setParent(keep);
             body->setName("body");
             for (KySkeleton* figure : {body, cloth}) {
                 auto* hip = new KyBone;
                 hip->setParent(keep);
                 hip->setName("hip");
                 hip->setOrigin(KyVec3(0, 1, 0));
                 hip->setEndPoint(KyVec3(0, 2, 0));
                 auto* chest = new KyBone;
                 chest->setParent(keep);
                 chest->setName("chest");
                 chest->setOrigin(KyVec3(0, 2, 0));
                 chest->setEndPoint(KyVec3(0, 3, 0.5f));
                 figure->addNodeChild(hip);
                 hip->addNodeChild(chest);
                 kyFuzzFloatKeys(hip->getXRotControl());
             }
             body->getScaleControl()->setValue(0, 1.25f);
             cloth->setFollowTarget(body);
             auto* weld = new KyWeld(cloth->findBone(QStringLiteral("chest")), cloth->findBone(QStringLiteral("hip")));
             weld->setParent(keep);
             cloth->addWeld(weld);
         }},
        {"KyObject", kyFuzzMake<KyObject>,
         [](KyBase* root, QObject*) {
             auto* object = static_cast<KyObject*>(root);
             object->setName("object");
             object->getGeometryControl()->addItem(QStringLiteral("body"));
             object->getGeometryControl()->addItem(QStringLiteral("proxy"));
             object->getGeometryControl()->setValue(0, 1);
             auto* f = new KyFloatProperty(QStringLiteral("bulge"), true, false, 0.0f);
             kyFuzzFloatKeys(f);
             object->addProperty(f);
         }},
        {"KyBasicCamera", kyFuzzMake<KyBasicCamera>,
         [](KyBase* root, QObject*) {
             auto* camera = static_cast<KyBasicCamera*>(root);
             camera->setName("camera");
             camera->setFocalLength(85.0);
             camera->getFocalDistChannel()->setValue(960, 120.0f);
             camera->setDepthOfField(true);
         }},
        {"KyDistantLight", kyFuzzMake<KyDistantLight>,
         [](KyBase* root, QObject*) {
             auto* light = static_cast<KyDistantLight*>(root);
             light->setName("sun");
             light->getShadowTypeControl()->setValue(KyLight::DeepShadowMap);
             light->getIlluminationControl()->setValue(KyDistantLight::SpecularOnly);
             light->getIntensityControl()->setValue(960, 0.5f);
             light->getShadowSoftnessControl()->setValue(960, 0.25f);
         }},
        {"KyPointLight", kyFuzzMake<KyPointLight>,
         [](KyBase* root, QObject*) {
             auto* light = static_cast<KyPointLight*>(root);
             light->setName("bulb");
             light->getShadowTypeControl()->setValue(KyLight::Raytraced);
             light->getDiffuseColorControl()->setColorValue(QColor(250, 200, 100));
         }},
        {"KySpotLight", kyFuzzMake<KySpotLight>,
         [](KyBase* root, QObject*) {
             auto* light = static_cast<KySpotLight*>(root);
             light->setName("spot");
             light->getSpreadAngleControl()->setValue(0, 40.0f);
             light->getSpreadAngleControl()->setValue(960, 90.0f);
             light->getShadowBiasControl()->setValue(960, 3.0f);
         }},
        {"KyPoserJoint", kyFuzzMake<KyPoserJoint>,
         [](KyBase* root, QObject* keep) {
             auto* joint = static_cast<KyPoserJoint*>(root);
             auto* driver = new KyBone;
             driver->setParent(keep);
             driver->setName("driver");
             auto* bend = new KyPoserBendParam(driver, KyPoserJointParam::Y);
             bend->setParent(keep);
             bend->setAngles(-2, -1, 1, 2);
             bend->setApplyAngles(true);
             bend->setBulges(0.1f, 0.2f, -0.1f, 0.3f);
             auto* scale = new KyPoserSmoothScale(driver, KyPoserJointParam::X, -2, -1, 1, 2);
             scale->setParent(keep);
             auto* curve = new KyPoserCurve(driver, KyPoserJointParam::XZ);
             curve->setParent(keep);
             joint->addJointParam(bend);
             joint->addJointParam(scale);
             joint->addJointParam(curve);
             joint->setBending(false);
         }},
        {"KyPoserBendParam", kyFuzzMake<KyPoserBendParam>,
         [](KyBase* root, QObject*) {
             auto* bend = static_cast<KyPoserBendParam*>(root);
             bend->setAxis(KyPoserJointParam::Z);
             bend->setApplyAngles(true);
             bend->setAngles(-2.5f, -0.5f, 0.5f, 2.5f);
             bend->setApplyBulges(true);
             bend->setBulges(0.1f, 0.2f, -0.1f, 0.3f);
             bend->setApplyMatrices(true);
             KyMatrix4 inner, outer;
             inner(0, 0) = inner(1, 1) = inner(2, 2) = 0.5f;
             outer(0, 0) = outer(1, 1) = outer(2, 2) = 2.0f;
             outer(0, 3) = 0.25f;
             bend->setMatrices(inner, outer);
         }},
        {"KyPoserTwistParam", kyFuzzMake<KyPoserTwistParam>,
         [](KyBase* root, QObject*) {
             auto* twist = static_cast<KyPoserTwistParam*>(root);
             twist->setApplyBlend(true);
             twist->setBlendZone(-0.5f, 1.5f);
             twist->setFlipped(true);
         }},
        {"KyPoserSmoothScale", kyFuzzMake<KyPoserSmoothScale>,
         [](KyBase* root, QObject*) {
             static_cast<KyPoserSmoothScale*>(root)->setSmoothZones(-24000, -24000, 1, 3);
         }},
        {"KyPoserCurve", kyFuzzMake<KyPoserCurve>, [](KyBase*, QObject*) {}},
        {"Morph Deltas", kyFuzzMake<KyFuzzMorphDeltas>,
         [](KyBase* root, QObject*) {
             auto* deltas = static_cast<KyMorphDeltas*>(root);
             deltas->setVertCount(6);
             deltas->addDelta(1, KyVec3(0.5f, 0, 0));
             deltas->addDelta(5, KyVec3(0, -1, 2));
             deltas->addDelta(3, KyVec3(1, 1, 1));
         }},
        {"KyMorph", kyFuzzMake<KyMorph>,
         [](KyBase* root, QObject*) {
             auto* morph = static_cast<KyMorph*>(root);
             morph->setName("Smile");
             morph->getValueChannel()->setValue(0, 0.75f);
         }},
        {"KyMaskedMorph", kyFuzzMake<KyMaskedMorph>,
         [](KyBase* root, QObject*) {
             auto* morph = static_cast<KyMaskedMorph*>(root);
             morph->setName("Brow");
             morph->getControlChannel()->setValue(0, 0.5f);
         }},
        {"KyObjectOffset", kyFuzzMake<KyObjectOffset>,
         [](KyBase* root, QObject*) {
             KyMatrix3 m;
             m.set(3, 0, 2.5f);
             static_cast<KyObjectOffset*>(root)->setMatrix(m);
         }},
        {"KyWarpField", kyFuzzMake<KyWarpField>,
         [](KyBase* root, QObject* keep) {
             auto* field = static_cast<KyWarpField*>(root);
             auto* base = new KyWarpFieldBase;
             base->setParent(keep);
             auto* zone = new KyWarpFieldZone;
             zone->setParent(keep);
             field->setBase(base);
             field->setZone(zone);
             field->setOpacity(0.5f);
         }},
        {"KyWarpFieldZone", kyFuzzMake<KyWarpFieldZone>,
         [](KyBase* root, QObject*) { static_cast<KyWarpFieldZone*>(root)->getSpline()->insertPoint(0.5f, 0.25f); }},
        {"KyWarpFieldModifier", kyFuzzMake<KyWarpFieldModifier>,
         [](KyBase* root, QObject* keep) {
             auto* field = new KyWarpField;
             field->setParent(keep);
             static_cast<KyWarpFieldModifier*>(root)->setWarpField(field);
         }},
        {"KyWeld", kyFuzzMake<KyWeld>,
         [](KyBase* root, QObject* keep) {
             auto* weld = static_cast<KyWeld*>(root);
             for (const char* name : {"welded", "target"}) {
                 auto* bone = new KyBone;
                 bone->setParent(keep);
                 bone->setName(name);
                 if (weld->getWeldBone())
                     weld->setTargetBone(bone);
                 else
                     weld->setWeldBone(bone);
             }
         }},
        // Saves nothing of its own: its node lists come only from mutations of the definition.
        {"KyPoserWeld", kyFuzzMake<KyPoserWeld>, [](KyBase*, QObject*) {}},
        {"KyPoserBinding", kyFuzzMake<KyPoserBinding>,
         [](KyBase* root, QObject*) {
             auto* binding = static_cast<KyPoserBinding*>(root);
             binding->setOrigin(KyVec3(0.5f, 1.0f, -0.25f));
             binding->setTwist(0, -0.5f, 0.5f);
             binding->setJointAngles(1, -2, -1, 1, 2);
             binding->setApplyBulges(1, true);
             binding->setBulgePosLeft(1, 0.2f);
             KyMatrix4 inner, outer;
             inner(0, 0) = inner(1, 1) = inner(2, 2) = 0.5f;
             outer(0, 0) = outer(1, 1) = outer(2, 2) = 2.0f;
             binding->setMatrices(2, inner, outer);
         }},
        {"KyPoserIKChains", kyFuzzMake<KyPoserIKChains>,
         [](KyBase* root, QObject* keep) {
             auto* chains = static_cast<KyPoserIKChains*>(root);
             auto* chain = new KyPoserIKChain(QStringLiteral("chain"));
             auto* link = new KyNode;
             link->setParent(keep);
             chain->addLink(link, 0.5f, -1);
             chain->addLink(nullptr, 0.25f, -1);
             chain->setGoal(link);
             chain->setLabel(QStringLiteral("Arm"));
             chains->addChain(chain);
         }},
        {"KyPoserIKChain", kyFuzzMake<KyPoserIKChain>,
         [](KyBase* root, QObject* keep) {
             auto* chain = static_cast<KyPoserIKChain*>(root);
             auto* link = new KyNode;
             link->setParent(keep);
             chain->addLink(link, 0.75f, -1);
             chain->setLinkWeight(0, 0.5f);
             chain->setActive(true);
         }},
        {"KySubDMesh", kyFuzzMake<KySubDMesh>,
         [](KyBase* root, QObject*) {
             // A quad and a triangle across a UV seam, in two materials and face groups.
             auto* mesh = static_cast<KySubDMesh*>(root);
             mesh->beginEdit();
             for (const KyVec3& p : {KyVec3(0, 0, 0), KyVec3(1, 0, 0), KyVec3(1, 1, 0), KyVec3(0, 1, 0), KyVec3(2, 0, 0)})
                 mesh->addVertex(p);
             KyTSharedPointer<KyMap> uvs(new KyMap(KyMap::FLOAT2_MAP));
             for (int i = 0; i < 6; ++i)
                 uvs->appendPnt2Vec(KyVec3(0.1f * float(i), 0.2f, 0));
             mesh->setUVList(uvs);
             mesh->addFace(0, 0, 1, 1, 2, 2, 3, 3);
             mesh->activateMaterial(1);
             mesh->activateFaceGroup(2);
             mesh->addFace(1, 4, 4, 5, 2, 2, 2, 2);
             mesh->finishEdit();
         }},
        {"KyMRMMesh", kyFuzzMake<KyMRMMesh>,
         [](KyBase* root, QObject*) {
             // Two levels of one square, each with its UV list and a UV set.
             auto* mesh = static_cast<KyMRMMesh*>(root);
             mesh->beginEdit(true);
             for (const KyVec3& p : {KyVec3(0, 0, 0), KyVec3(1, 0, 0), KyVec3(1, 1, 0), KyVec3(0, 1, 0)})
                 mesh->addVertex(p);
             mesh->startFace();
             for (int v : {0, 1, 2, 3})
                 mesh->addFaceEdge(v, v);
             mesh->finishFace();
             mesh->finishEdit();
             mesh->createFacetSet(QStringLiteral("Low"));
             mesh->beginEdit(true);
             const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
             for (const auto& tri : tris) {
                 mesh->startFace();
                 for (int v : tri)
                     mesh->addFaceEdge(v, 0);
                 mesh->finishFace();
             }
             mesh->finishEdit();
             for (int level = 0; level < 2; ++level) {
                 mesh->setActiveFacetSet(level);
                 KyTSharedPointer<KyMap> uvs(new KyMap(KyMap::FLOAT2_MAP));
                 uvs->appendPnt2Vec(KyVec3(0.5f, 0.5f, 0));
                 mesh->setUVList(uvs);
                 mesh->addUVSet(new KyVertexMap);
             }
         }},
        {"KyDynLodHandler", kyFuzzMake<KyDynLodHandler>,
         [](KyBase* root, QObject*) {
             // Advanced, with manipulation and a level of each kind set apart from the defaults.
             auto* handler = static_cast<KyDynLodHandler*>(root);
             handler->setDynLodType(1);
             handler->setManip(true, 2);
             handler->setSimpleMeshIds(1, 2);
             handler->setAdvancedDist(300, 200, 100);
             handler->setAdvancedMeshIds(3, 2, 1);
             handler->setActiveState(1, 2);
         }},
        {"KyEasyPoseData", kyFuzzMake<KyEasyPoseData>,
         [](KyBase* root, QObject*) {
             // Pinned, with a stiffness apart from the default.
             auto* data = static_cast<KyEasyPoseData*>(root);
             data->setPinned(true);
             data->setStiffness(12.5f);
         }},
        {"KyBackdrop", kyFuzzMake<KyBackdrop>,
         [](KyBase* root, QObject*) {
             auto* backdrop = static_cast<KyBackdrop*>(root);
             backdrop->setRotation(KyBackdrop::ROTATE_RIGHT_90);
             backdrop->setFlipVertical(true);
         }},
        {"KyDefaultMaterial", kyFuzzMake<KyDefaultMaterial>,
         [](KyBase* root, QObject*) {
             auto* material = static_cast<KyDefaultMaterial*>(root);
             material->setDiffuseColor(QColor(200, 10, 30));
             material->setGlossinessStrength(0.25f);
             material->setBumpStrength(1.5f);
             material->setSurfaceType(3);
         }},
        {"KyElement", [] { return static_cast<KyBase*>(new KyFuzzElement); },
         [](KyBase* root, QObject* keep) {
             auto* element = static_cast<KyFuzzElement*>(root);
             element->setName("element");
             auto* f = new KyFloatProperty(QStringLiteral("scale"), true, false, 1.0f);
             kyFuzzFloatKeys(f);
             element->addPropertyToList(f);
             auto* i = new KyIntProperty(QStringLiteral("count"), true, false, 2);
             kyFuzzIntKeys(i);
             element->addPropertyToList(i);
             auto* child = new KyFuzzElement(QStringLiteral("child"));
             child->setParent(keep);
             child->addPropertyToList(new KyBoolProperty(QStringLiteral("visible"), true, false, true));
             element->addElementChild(child);
             auto* data = new KySimpleElementData("notes", true);
             data->getSettings()->setStringValue(QStringLiteral("note"), QStringLiteral("text"));
             element->addDataItem(data);
         }},
    };
    return roots;
}

const KyFuzzRoot& kyFuzzRootFor(const QString& type)
{
    const std::vector<KyFuzzRoot>& roots = kyFuzzRoots();
    unsigned int sum = 0;
    for (const KyFuzzRoot& root : roots) {
        if (type == QLatin1String(root.type))
            return root;
    }
    for (QChar c : type)
        sum = sum * 31 + c.unicode();
    return roots[sum % roots.size()];
}

QString& kyFuzzFolder()
{
    static QString folder;
    return folder;
}

void kyFuzzWrite(KyBase* root, const QString& path, const QString& type)
{
    KyOutFile out(path, type, QString());
    if (out.open(true) == 0)
        out.write(root);
    out.close();
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    for (const KyFuzzRoot& row : kyFuzzRoots()) {
        QObject keep;
        KyBase* root = row.make();
        row.fill(root, &keep);
        const QString type = QLatin1String(row.type);
        kyFuzzWrite(root, folder + QLatin1Char('/') + type + QStringLiteral(".kav"), type);
        delete root;
    }
}

// Reads one file into the root its type names, evaluates it and writes it back.
void kyFuzzReadFile(const QString& path)
{
    KyInFile in(path);
    if (in.open() != 0)
        return;
    const QString type = in.getFiletype();
    KyBase* root = kyFuzzRootFor(type).make();
    // The reader leaves the finishing of a root to its owner; in a scene these objects are read
    // as definitions, which the reader finishes before the end of the read lets go of what the
    // file displaced, so the root is finished there too. A root whose read failed is given up
    // after that, as its owner would: it only has to go without a fault.
    QObject finishing;
    QObject::connect(&in, &KyInFile::readFinished, &finishing, [root, &in] { root->postLoadFile(&in); });
    const bool whole = in.read(root, false) == 0;
    in.close();
    if (whole) {
        kyFuzzEvaluate(root, 0);
        kyFuzzWrite(root, kyFuzzFolder() + QStringLiteral("/written_%1.kav").arg(qint64(getpid())), type);
    }
    delete root;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(kyFuzzQuiet);
    // The expression engine and the reader's boxes need the application object the program has
    // (on the offscreen platform).
    static QApplication application(*argc, *argv);
    qtHookData[kyHookAddObject] = reinterpret_cast<quintptr>(&kyFuzzOnAdd);
    qtHookData[kyHookRemoveObject] = reinterpret_cast<quintptr>(&kyFuzzOnRemove);
    const QByteArray work = qgetenv("KY_FUZZ_WORK_DIR");
    kyFuzzFolder() = work.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(work);
    QDir().mkpath(kyFuzzFolder());
    const QByteArray seeds = qgetenv("KY_FUZZ_SEED_DIR");
    if (!seeds.isEmpty())
        kyFuzzWriteSeeds(QString::fromLocal8Bit(seeds));
    // What is made once and kept for the run (the default property tree, the persistent parent,
    // the engines) is made here: one file of each row, read once. What these reads leave without
    // owner goes again, but for the property trees.
    const QString warm = kyFuzzFolder() + QStringLiteral("/warm_%1").arg(qint64(getpid()));
    kyFuzzWriteSeeds(warm);
    kyFuzzTracking = true;
    for (const KyFuzzRoot& row : kyFuzzRoots())
        kyFuzzReadFile(warm + QLatin1Char('/') + QLatin1String(row.type) + QStringLiteral(".kav"));
    kyFuzzTracking = false;
    kyFuzzDeleteMade(true);
    QDir(warm).removeRecursively();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KyMessageService::clearRequests();
    const QString path = kyFuzzFolder() + QStringLiteral("/input_%1.kav").arg(qint64(getpid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    kyFuzzTracking = true;
    kyFuzzReadFile(path);
    kyFuzzTracking = false;
    kyFuzzDeleteMade();
    return 0;
}

#include "fuzz_objects.moc"
