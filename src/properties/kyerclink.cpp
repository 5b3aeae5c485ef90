/*
 * Drives one property by another: evaluate reads the driving value, and apply combines it with the
 * incoming one by type, scalar and addend. A link keeps the source it was given and a current
 * property, which is the source or its counterpart on the node that the source's bone or skeleton
 * follows. After either pointer changes, mirror copies both into m_eval, from which evaluation
 * reads. createErcLink refuses a link that would close a loop, and evaluate limits its depth for
 * loops that arise in other ways.
 */
#include "properties/kyerclink.h"

#include "base/kytstack.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kymodifier.h"
#include "rigging/kymorph.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

namespace {

// Scalar and addend each have two sections: the float ones are only read, the double ones are read
// and written.
enum : short {
    kyERCLinkSourceSection = 32,
    kyERCLinkOldScalarSection = 33,
    kyERCLinkOldAddendSection = 34,
    kyERCLinkScalarSection = 35,
    kyERCLinkAddendSection = 36,
    kyERCLinkTypeSection = 37,
};

// What kind of value a property gives: none, whole numbers or floats.
enum KyERCLinkKind { KyERCLinkNoKind = 0, KyERCLinkIntKind = 1, KyERCLinkFloatKind = 2 };

// Links nest this deep at most before a chain of driving properties is taken for a loop.
constexpr int kyERCLinkDepthLimit = 64;
// How deep the evaluation of driving properties has gone, and whether the evaluation below the
// current one ran into the limit. Evaluation runs on the interface thread only.
int kyERCLinkDepth = 0;
bool kyERCLinkLoopFound = false;

// Derived classes count as their base, so an enum property is of the int kind. evaluate relies on
// the stored kind for its static casts, so a kind must always belong to the property stored with
// it.
int kyERCLinkKindOf(const KyNumericProperty* prop)
{
    if (qobject_cast<const KyIntProperty*>(prop))
        return KyERCLinkIntKind;
    if (qobject_cast<const KyFloatProperty*>(prop))
        return KyERCLinkFloatKind;
    return KyERCLinkNoKind;
}

// The counterpart of prop on node: a property of the same name, the property of the same name in
// the modifier named like prop's own modifier, or the dial of the morph named like prop.
KyNumericProperty* kyERCLinkFindMatchingProperty(KyNode* node, KyNumericProperty* prop)
{
    const QString name = prop->objectName();
    if (!name.isEmpty()) {
        if (auto* found = qobject_cast<KyNumericProperty*>(node->findProperty(name)))
            return found;
    }
    KyObject* object = node->getObject();
    if (!object || name.isEmpty())
        return nullptr;
    // A modifier's property is sought only in the modifier of the same name. It does not go on to
    // the morph lookup, even when no counterpart is found.
    if (auto* modifier = qobject_cast<KyModifier*>(prop->getOwner())) {
        if (modifier->objectName().isEmpty())
            return nullptr;
        KyModifier* counterpart = object->findModifier(modifier->objectName());
        return counterpart ? qobject_cast<KyNumericProperty*>(counterpart->findProperty(name)) : nullptr;
    }
    if (auto* morph = qobject_cast<KyMorph*>(object->findModifier(name)))
        return morph->getValueChannel();
    return nullptr;
}

} // namespace

struct KyERCLink::Private
{
    // Weak, so that a property destroyed while the scene clears reads as gone rather than as freed
    // memory. The object's evaluation record mirrors the two properties.
    QPointer<KyNumericProperty> current;
    QPointer<KyNumericProperty> source;
    // The source as the object it was when set, for comparisons during its destruction.
    const QObject* sourceObject = nullptr;
    // The bone or skeleton found above the source, whose follow signals are watched; not the node
    // that it follows.
    QPointer<KyNode> followNode;
    bool active = false;
    // While true, a counterpart on the followed node takes the source's place as the current
    // property.
    bool autoOverride = true;
    // True only when this link did the hiding, so a source hidden for another reason is not shown
    // again by it.
    bool sourceHidden = false;
    // Set while the scene clears. The removal slots then only refresh the mirrored pointers.
    bool signalsBlocked = false;
    bool passingOnChange = false;
    // Limits the loop warning to one for each link, since evaluation can run very often.
    mutable bool loopWarned = false;
};

KyERCLink::KyERCLink() : KyNumericController(ModifyValue), d(kyPropertyNew<Private>())
{
    connectToScene();
}

KyERCLink::KyERCLink(KyNumericProperty* prop, double scalar, double addend)
    : KyERCLink(ERCDeltaAdd, prop, scalar, addend)
{
}

KyERCLink::KyERCLink(ERCType type, KyNumericProperty* prop, double scalar, double addend)
    : KyERCLink()
{
    m_eval.type = type;
    m_eval.scalar = scalar;
    m_eval.addend = addend;
    d->active = true;
    setProperty(prop);
}

KyERCLink::~KyERCLink()
{
    // A source hidden by the link would otherwise stay hidden in the interface and in saved files.
    // When the source's own destruction removes the link, its numeric part is gone already and
    // there is nothing to show again: the object itself answers for the class it still is.
    if (d->sourceHidden && !d->source.isNull()) {
        if (auto* source = qobject_cast<KyNumericProperty*>(const_cast<QObject*>(d->sourceObject)))
            source->setHidden(false);
    }
}

void KyERCLink::connectToScene()
{
    if (!kyScene)
        return;
    connect(kyScene, &KyScene::sceneClearStarting, this, qOverload<>(&KyERCLink::blockSignals));
    connect(kyScene, &KyScene::sceneCleared, this, &KyERCLink::unblockSignals);
}

// ---------------------------------------------------------------------------------------------
// Values

KyERCLink::ERCType KyERCLink::getType() const
{
    return ERCType(m_eval.type);
}

void KyERCLink::setType(ERCType type)
{
    if (int(type) == m_eval.type)
        return;
    m_eval.type = type;
    emit currentValueChanged();
}

double KyERCLink::getScalar() const
{
    return m_eval.scalar;
}

void KyERCLink::setScalar(double scalar)
{
    if (scalar == m_eval.scalar)
        return;
    m_eval.scalar = scalar;
    emit currentValueChanged();
}

double KyERCLink::getAddend() const
{
    return m_eval.addend;
}

void KyERCLink::setAddend(double addend)
{
    if (addend == m_eval.addend)
        return;
    m_eval.addend = addend;
    emit currentValueChanged();
}

bool KyERCLink::isActive() const
{
    return d->active;
}

void KyERCLink::setActive(bool onOff)
{
    if (onOff == d->active)
        return;
    d->active = onOff;
    emit currentValueChanged();
}

bool KyERCLink::autoOverride() const
{
    return d->autoOverride;
}

void KyERCLink::setAutoOverride(bool onOff)
{
    if (onOff == d->autoOverride)
        return;
    d->autoOverride = onOff;
    // Switched off, the source drives again, and setProp shows it if the link had hidden it.
    // Switched on, the node followed now is looked up afresh, because follow changes were ignored
    // in the meantime.
    if (!onOff) {
        setProp(d->source.data());
        return;
    }
    if (auto* bone = qobject_cast<KyBone*>(d->followNode.data()))
        changeFollowBone(bone->getFollowBone());
    else if (auto* skeleton = qobject_cast<KySkeleton*>(d->followNode.data()))
        changeFollowTarget(skeleton->getFollowTarget());
}

double KyERCLink::evaluate(KyTime tm, bool local) const
{
    // Without a source the link contributes 0, so ERCDeltaAdd still gives val plus the addend.
    if (m_eval.sourceKind == KyERCLinkNoKind)
        return 0.0;
    // A local evaluation reads the source itself, whatever counterpart is current.
    KyNumericProperty* prop = local ? m_eval.source : m_eval.current;
    const int kind = local ? m_eval.sourceKind : m_eval.currentKind;
    // The kinds can outlast their properties while the scene clears, so the pointer is tested as
    // well.
    if (!prop || kind == KyERCLinkNoKind)
        return 0.0;
    double value = 0.0;
    // Reading the driver may evaluate links in its own chain and so come back here one level
    // deeper. The outermost call sees depth 0; a call that sees 64 reads nothing, sets the flag
    // and gives 0. The calls above it still return what they make of that 0.
    if (kyERCLinkDepth >= kyERCLinkDepthLimit) {
        kyERCLinkLoopFound = true;
    } else {
        const bool foundBefore = kyERCLinkLoopFound;
        // Cleared first, so that foundBelow speaks for this evaluation alone and not for a
        // neighbouring one that ended earlier. The earlier finding is merged back afterwards for
        // the caller.
        kyERCLinkLoopFound = false;
        ++kyERCLinkDepth;
        value = kind == KyERCLinkFloatKind ? static_cast<KyFloatProperty*>(prop)->getValue(tm)
                                           : double(static_cast<KyIntProperty*>(prop)->getValue(tm));
        --kyERCLinkDepth;
        const bool foundBelow = kyERCLinkLoopFound;
        kyERCLinkLoopFound = foundBefore || foundBelow;
        if (!foundBelow)
            return value;
    }
    // Reached at the limit and again by each link above it as the recursion unwinds.
    if (!d->loopWarned) {
        d->loopWarned = true;
        qWarning("ERC link loop found in KyERCLink::evaluate()");
    }
    return value;
}

double KyERCLink::apply(double val, KyTime tm, bool local)
{
    const double s = evaluate(tm, local);
    // For s = 2, val = 10, scalar = 3 and addend = 1, ERCDeltaAdd gives 2 * 3 + 10 + 1 = 17. The
    // other types do not use the scalar.
    switch (m_eval.type) {
    case ERCDeltaAdd:
        return s * m_eval.scalar + val + m_eval.addend;
    // The two divisions differ in what is divided: for s = 12, val = 4 and addend 0, ERCDivideInto
    // gives 3 and ERCDivideBy a third.
    case ERCDivideInto:
        return s / val + m_eval.addend;
    case ERCDivideBy:
        return val / s + m_eval.addend;
    case ERCMultiply:
        return s * val + m_eval.addend;
    case ERCSubtract:
        return val - s + m_eval.addend;
    case ERCAdd:
        return val + s + m_eval.addend;
    // A type number outside the enum leaves the value as it came.
    default:
        return val;
    }
}

double KyERCLink::applyInverse(double val, KyTime tm, bool local)
{
    const double s = evaluate(tm, local);
    // Each case solves the formula in apply for val, so a change to one needs the matching change
    // in the other. The ERCDeltaAdd result 17 with s = 2, scalar = 3 and addend = 1 goes back to
    // 17 - 6 - 1 = 10.
    switch (m_eval.type) {
    case ERCDeltaAdd:
        return val - s * m_eval.scalar - m_eval.addend;
    case ERCDivideInto:
        return s / (val - m_eval.addend);
    case ERCDivideBy:
        return s * (val - m_eval.addend);
    case ERCMultiply:
        return (val - m_eval.addend) / s;
    case ERCSubtract:
        return s + val - m_eval.addend;
    case ERCAdd:
        return val - s - m_eval.addend;
    default:
        return val;
    }
}

QString KyERCLink::getWidgetClass() const
{
    return QString();
}

QString KyERCLink::description() const
{
    KyNumericProperty* current = d->current.data();
    if (!current)
        return QStringLiteral("ERC > Invalid Link");
    // Indexed by the type number, so the order must follow ERCType. The number is range-checked
    // before use because it may come from a file.
    static const char* const prefixes[] = {"ERC[DeltaAdd] > ", "ERC[DivideInto] > ", "ERC[DivideBy] > ",
                                           "ERC[Multiply] > ", "ERC[Subtract] > ", "ERC[Add] > "};
    QString text = QLatin1String(m_eval.type >= ERCDeltaAdd && m_eval.type <= ERCAdd ? prefixes[m_eval.type] : "ERC > ");
    // The nearest node above the property supplies the label in front; without one the property's
    // label stands alone.
    for (QObject* up = current->getOwner(); up; up = up->parent()) {
        if (auto* node = qobject_cast<KyNode*>(up)) {
            text += node->getLabel() + QLatin1Char(':');
            break;
        }
    }
    return text + current->getLabel();
}

// ---------------------------------------------------------------------------------------------
// Source and following

KyNumericProperty* KyERCLink::getCurrentProperty() const
{
    return d->current.data();
}

KyNumericProperty* KyERCLink::getProperty() const
{
    return d->source.data();
}

void KyERCLink::setProperty(KyNumericProperty* prop)
{
    if (prop == d->source)
        return;
    if (KyNumericProperty* old = d->source.data()) {
        // Cuts every connection from the old source to this link, so its later destruction cannot
        // clear the new source.
        disconnect(old, nullptr, this, nullptr);
        // The link hid it; with another source it has no reason to stay hidden.
        if (d->sourceHidden)
            old->setHidden(false);
    }
    d->sourceHidden = false;
    if (KyNumericProperty* current = d->current.data())
        disconnect(current, nullptr, this, nullptr);
    // Cleared rather than left for setProp to replace: setProp returns early for an unchanged
    // property, and a new source that was the current counterpart would then stay without its
    // connections.
    d->current = nullptr;
    m_eval.currentKind = KyERCLinkNoKind;
    if (KyNode* node = d->followNode.data())
        disconnect(node, nullptr, this, nullptr);
    d->followNode = nullptr;

    d->source = prop;
    // Done before the null case returns, so that m_eval keeps no raw pointer to the former pair.
    mirror();
    if (!prop) {
        m_eval.sourceKind = KyERCLinkNoKind;
        emit currentValueChanged();
        return;
    }
    const bool chosen = setUpFollowing();
    // When the source is also the current property, its destruction reaches both removeSource and
    // removeProp.
    connect(prop, &QObject::destroyed, this, &KyERCLink::removeSource);
    m_eval.sourceKind = kyERCLinkKindOf(prop);
    // Otherwise setUpFollowing has already made the choice, be it the counterpart or the source.
    if (!chosen)
        setProp(prop);
    emit currentValueChanged();
}

// Climbs from the source's owner to the first bone or skeleton, so a property on a bone follows
// through that bone and not through the skeleton above it. True means that the current property
// has been chosen. With auto override off the node is still watched, but changeFollowNode does
// nothing and the choice is left to the caller.
bool KyERCLink::setUpFollowing()
{
    KyNumericProperty* source = d->source.data();
    if (!source)
        return false;
    for (QObject* up = source->getOwner(); up; up = up->parent()) {
        if (auto* bone = qobject_cast<KyBone*>(up)) {
            d->followNode = bone;
            connect(bone, &KyBone::followBoneChanged, this, &KyERCLink::changeFollowBone);
            changeFollowBone(bone->getFollowBone());
            return d->autoOverride;
        }
        if (auto* skeleton = qobject_cast<KySkeleton*>(up)) {
            d->followNode = skeleton;
            connect(skeleton, &KySkeleton::followTargetChanged, this, &KyERCLink::changeFollowTarget);
            changeFollowTarget(skeleton->getFollowTarget());
            return d->autoOverride;
        }
    }
    return false;
}

void KyERCLink::changeFollowBone(KyBone* bone)
{
    changeFollowNode(bone);
}

void KyERCLink::changeFollowTarget(KySkeleton* skeleton)
{
    changeFollowNode(skeleton);
}

void KyERCLink::changeFollowNode(KyNode* node)
{
    if (!d->autoOverride)
        return;
    KyNumericProperty* source = d->source.data();
    KyNumericProperty* found = node && source ? kyERCLinkFindMatchingProperty(node, source) : nullptr;
    // When nothing is followed, or the followed node has no counterpart, the source drives the
    // link itself.
    setProp(found ? found : source);
}

void KyERCLink::setProp(KyNumericProperty* prop)
{
    if (prop == d->current)
        return;
    if (KyNumericProperty* old = d->current.data()) {
        // Only these two connections are cut. The old property may also be the source, and its
        // connection to removeSource has to stay.
        disconnect(old, &KyProperty::currentValueChanged, this, &KyERCLink::currentPropertyChanged);
        disconnect(old, &QObject::destroyed, this, &KyERCLink::removeProp);
    }
    d->current = prop;
    m_eval.currentKind = prop ? kyERCLinkKindOf(prop) : KyERCLinkNoKind;
    mirror();
    if (prop) {
        connect(prop, &KyProperty::currentValueChanged, this, &KyERCLink::currentPropertyChanged);
        connect(prop, &QObject::destroyed, this, &KyERCLink::removeProp);
    }
    KyNumericProperty* source = d->source.data();
    if (!source)
        return;
    // The source is hidden while a counterpart drives in its place and shown when it takes over
    // again. Going from one counterpart to another finds it hidden already and keeps the mark, so
    // it is still shown in the end.
    if (prop == source) {
        if (d->sourceHidden) {
            source->setHidden(false);
            d->sourceHidden = false;
        }
    } else if (!source->isHidden()) {
        source->setHidden(true);
        d->sourceHidden = true;
    }
}

void KyERCLink::currentPropertyChanged()
{
    // If the signal comes back to this link while it is still being sent on, it stops here. Links
    // in a loop would otherwise recurse without end.
    if (d->passingOnChange)
        return;
    d->passingOnChange = true;
    emit currentValueChanged();
    d->passingOnChange = false;
}

void KyERCLink::blockSignals()
{
    // Only sets the flag that the removal slots test; QObject's own signal blocking is not
    // touched.
    d->signalsBlocked = true;
}

void KyERCLink::unblockSignals()
{
    d->signalsBlocked = false;
}

void KyERCLink::mirror()
{
    // Has to run after each change of the weak pointers. These are already null when their object
    // emits destroyed, so a call from the removal slots also clears the raw copies.
    m_eval.source = d->source.data();
    m_eval.current = d->current.data();
    d->sourceObject = m_eval.source;
}

bool KyERCLink::hasSource(const KyProperty* prop) const
{
    // Compares addresses and calls nothing on the source, which may be partly destroyed at this
    // point.
    return prop && d->sourceObject == static_cast<const QObject*>(prop);
}

void KyERCLink::removeSource()
{
    if (!d->signalsBlocked) {
        // Reached from the source's end: its connections go with it.
        d->source = nullptr;
        d->sourceHidden = false;
        m_eval.sourceKind = KyERCLinkNoKind;
    }
    // The weak pointers let go of the property being destroyed also while the scene clears:
    // evaluation must never reach it.
    mirror();
}

void KyERCLink::removeProp()
{
    // Clearing the source kind too makes evaluate give 0 for local evaluation as well as for the
    // current property.
    if (!d->signalsBlocked) {
        d->current = nullptr;
        m_eval.currentKind = KyERCLinkNoKind;
        m_eval.sourceKind = KyERCLinkNoKind;
    }
    mirror();
}

// ---------------------------------------------------------------------------------------------
// Loops

KyERCLink* KyERCLink::createErcLink(KyNumericProperty* source, KyNumericProperty* target, int index)
{
    // A missing property or a link that would close a loop gives null, and the target's chain
    // stays unchanged.
    if (!source || !target || testCircularLink(source, target))
        return nullptr;
    // Scalar 1 and addend 0 add the source's value as it is: a target at 5 with a source at 2
    // gives 7.
    auto* link = kyPropertyNew<KyERCLink>(ERCDeltaAdd, source, 1.0, 0.0);
    target->insertController(link, index);
    return link;
}

// Asks whether source already depends on target, by walking back from source through the
// properties that drive it. If A is driven by B and B by C, then A as source for C is refused: the
// walk from A pushes B, and B's link names C. A property as its own source is a loop at once.
bool KyERCLink::testCircularLink(KyNumericProperty* source, KyNumericProperty* target)
{
    if (source == target)
        return true;
    // Each property is looked at once, so a loop already made by other means ends the search too.
    KyTStack<KyNumericProperty*> stack(32);
    QSet<const KyNumericProperty*> pushed;
    stack.push(source);
    pushed.insert(source);
    const auto drivesThrough = [&](const KyNumericProperty* prop) {
        QListIterator<KyController*> it = prop->controllerListIterator();
        while (it.hasNext()) {
            auto* link = qobject_cast<KyERCLink*>(it.next());
            // Takes the link's source, which stays the same when the followed node changes the
            // current property.
            KyNumericProperty* driver = link ? link->getProperty() : nullptr;
            if (!driver)
                continue;
            if (driver == target)
                return true;
            if (!pushed.contains(driver)) {
                pushed.insert(driver);
                stack.push(driver);
            }
        }
        return false;
    };
    while (!stack.isEmpty()) {
        KyNumericProperty* prop = stack.pop();
        // The partner of a linked property counts as something it depends on, so the partner and
        // the drivers in the partner's chain are checked as well.
        if (prop->isLinked()) {
            KyNumericProperty* partner = prop->getLinkProperty();
            if (partner == target || drivesThrough(partner))
                return true;
        }
        if (drivesThrough(prop))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// File sections

void KyERCLink::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyERCLinkSourceSection:
        // The property itself is handed over in setPointer under the same section id.
        file->readPointer();
        break;
    case kyERCLinkOldScalarSection:
    case kyERCLinkOldAddendSection: {
        // Read through a float because the members are doubles; a failed read leaves the present
        // value.
        float value = 0.0f;
        if (file->readFloat(value) == 0)
            (sectionId == kyERCLinkOldScalarSection ? m_eval.scalar : m_eval.addend) = value;
        break;
    }
    case kyERCLinkScalarSection:
        file->readDouble(m_eval.scalar);
        break;
    case kyERCLinkAddendSection:
        file->readDouble(m_eval.addend);
        break;
    case kyERCLinkTypeSection:
        // Stored without a range check; apply, applyInverse and description each cope with a
        // number outside the enum.
        file->readInt(m_eval.type);
        break;
    default:
        KyNumericController::loadSection(file, sectionId);
        break;
    }
}

void KyERCLink::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyERCLinkSourceSection) {
        KyNumericController::setPointer(file, sectionId, pointerId, target);
        return;
    }
    setProperty(kyPropertyCast<KyNumericProperty>(target, "KyNumericProperty"));
}

void KyERCLink::postLoadFile(const KyInFile* file)
{
    KyNumericController::postLoadFile(file);
    // The source's owner may not have been known when the reference arrived.
    if (!d->followNode && setUpFollowing())
        emit currentValueChanged();
}

void KyERCLink::save(KyOutFile* file) const
{
    KyNumericController::save(file);
    // The source is written even when a counterpart is current; following finds the counterpart
    // again after loading.
    file->writePointerSection(kyERCLinkSourceSection, d->source.data(), 0);
    file->writeDoubleSection(kyERCLinkScalarSection, m_eval.scalar);
    file->writeDoubleSection(kyERCLinkAddendSection, m_eval.addend);
    file->writeIntSection(kyERCLinkTypeSection, m_eval.type);
}
