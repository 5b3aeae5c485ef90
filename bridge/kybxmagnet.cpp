/*
 * Presents a warp field modifier to the host as a magnet made of three nodes: the field, its base
 * and its zone. The constructor finds these nodes and the zone's spline once and copies their
 * labels; names, transforms, scales and properties are read from the nodes on each call. Any of
 * the three nodes may be missing, so the getters go through helpers that accept null, and then
 * return 0 or null or leave the output array unchanged.
 */
#include "kybxmagnet.h"

#include "kybxnode.h"
#include "kybxproperty.h"

#include "base/kynaturalspline.h"
#include "base/kyvec3.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"

namespace {

// A missing node gives 0, which the caller cannot tell from an order whose value is 0.
int kyBxRotationOrder(const KyNode* node)
{
    return node ? node->getRotationOrder().getValue() : 0;
}

// Gives 0, not 1, when the node or its scale control is missing, so a caller that multiplies by it
// must expect that.
float kyBxUniformScale(const KyNode* node)
{
    KyFloatProperty* scale = node ? node->getScaleControl() : nullptr;
    return scale ? float(scale->getValue()) : 0.0f;
}

void kyBxWorldPosition(const KyNode* node, float pos[3])
{
    // The array keeps its old contents when there is no node, so callers that need a known value
    // must fill it beforehand.
    if (!node || !pos)
        return;
    const KyVec3 p = node->getWSPos();
    pos[0] = p.x;
    pos[1] = p.y;
    pos[2] = p.z;
}

void kyBxTransform(const KyNode* node, float pos[3], float rot[4], float scale[9])
{
    // localTransform uses the node without testing it, so the test has to happen here.
    if (node)
        KyBxNode::localTransform(node, pos, rot, scale);
}

IKyBxProperty* kyBxNodeProperty(const KyNode* node, int index)
{
    // With 4 properties, indexes 0 to 3 pass, while -1 and 4 give null without reaching the node.
    if (!node || index < 0 || index >= node->getNumProperties())
        return nullptr;
    return KyBxProperty::make(node->getProperty(index));
}

} // namespace

// The modifier must not be null, since it is used at once. The base and zone are looked up through
// m_field, so that member has to be initialised before them.
KyBxMagnet::KyBxMagnet(KyWarpFieldModifier* modifier)
    : m_modifier(modifier), m_field(modifier->getWarpField()), m_base(m_field ? m_field->getBase() : nullptr),
      m_zone(m_field ? m_field->getZone() : nullptr), m_spline(nullptr), m_numSplinePoints(0)
{
    // Only a KyWarpFieldZone has a spline to offer; with any other zone, or none, the point count
    // stays 0.
    if (auto* zone = qobject_cast<KyWarpFieldZone*>(m_zone))
        m_spline = zone->getSpline();
    m_numSplinePoints = m_spline ? m_spline->getNumPoints() : 0;
    if (m_field)
        m_label = m_field->getLabel();
    if (m_base)
        m_baseLabel = m_base->getLabel();
    if (m_zone)
        m_zoneLabel = m_zone->getLabel();
}

// Writes the name into storage supplied by the caller and returns a pointer into it. The storage
// must be a member, as a local would leave the pointer dangling.
const char* KyBxMagnet::keepName(const KyNode* node, QByteArray& kept)
{
    if (!node)
        return nullptr;
    kept = node->getName().toLocal8Bit();
    return kept.constData();
}

const unsigned short* KyBxMagnet::getLabel()
{
    return KyBxNode::utf16(m_label);
}

const char* KyBxMagnet::getName()
{
    // The name is the modifier's, whereas getLabel gives the field's label, so the two texts come
    // from different objects.
    return kyBxGuard<const char*>(nullptr, [this]() {
        m_name = m_modifier->getName().toLocal8Bit();
        return m_name.constData();
    });
}

const unsigned short* KyBxMagnet::getBaseLabel()
{
    return KyBxNode::utf16(m_baseLabel);
}

const char* KyBxMagnet::getBaseName()
{
    return kyBxGuard<const char*>(nullptr, [this]() { return keepName(m_base, m_baseName); });
}

const unsigned short* KyBxMagnet::getZoneLabel()
{
    return KyBxNode::utf16(m_zoneLabel);
}

const char* KyBxMagnet::getZoneName()
{
    return kyBxGuard<const char*>(nullptr, [this]() { return keepName(m_zone, m_zoneName); });
}

int KyBxMagnet::getRotationOrder()
{
    return kyBxGuard(0, [this]() { return kyBxRotationOrder(m_field); });
}

int KyBxMagnet::getBaseRotationOrder()
{
    return kyBxGuard(0, [this]() { return kyBxRotationOrder(m_base); });
}

int KyBxMagnet::getZoneRotationOrder()
{
    return kyBxGuard(0, [this]() { return kyBxRotationOrder(m_zone); });
}

void KyBxMagnet::getOrientation(float rot[4])
{
    // No test is needed for a missing field here, because orientation checks both the node and the
    // array.
    kyBxGuardVoid([&]() { KyBxNode::orientation(m_field, rot); });
}

void KyBxMagnet::getBaseOrientation(float rot[4])
{
    kyBxGuardVoid([&]() { KyBxNode::orientation(m_base, rot); });
}

void KyBxMagnet::getZoneOrientation(float rot[4])
{
    kyBxGuardVoid([&]() { KyBxNode::orientation(m_zone, rot); });
}

void KyBxMagnet::getOffset(float v[3])
{
    kyBxGuardVoid([&]() {
        // Both nodes are needed for a difference; if either is missing, the array is left
        // unchanged.
        if (!v || !m_field || !m_base)
            return;
        // Both positions are in world space, so the offset is too. A field at (5, 2, 0) with its
        // base at (1, 2, 0) gives (4, 0, 0).
        const KyVec3 node = m_field->getWSPos();
        const KyVec3 base = m_base->getWSPos();
        v[0] = node.x - base.x;
        v[1] = node.y - base.y;
        v[2] = node.z - base.z;
    });
}

void KyBxMagnet::getBasePosition(float pos[3])
{
    kyBxGuardVoid([&]() { kyBxWorldPosition(m_base, pos); });
}

void KyBxMagnet::getZonePosition(float pos[3])
{
    kyBxGuardVoid([&]() { kyBxWorldPosition(m_zone, pos); });
}

void KyBxMagnet::getLocalTransform(float pos[3], float rot[4], float scale[9])
{
    kyBxGuardVoid([&]() { kyBxTransform(m_field, pos, rot, scale); });
}

void KyBxMagnet::getBaseLocalTransform(float pos[3], float rot[4], float scale[9])
{
    kyBxGuardVoid([&]() { kyBxTransform(m_base, pos, rot, scale); });
}

void KyBxMagnet::getZoneLocalTransform(float pos[3], float rot[4], float scale[9])
{
    kyBxGuardVoid([&]() { kyBxTransform(m_zone, pos, rot, scale); });
}

float KyBxMagnet::getScale()
{
    return kyBxGuard(0.0f, [this]() { return kyBxUniformScale(m_field); });
}

float KyBxMagnet::getBaseScale()
{
    return kyBxGuard(0.0f, [this]() { return kyBxUniformScale(m_base); });
}

float KyBxMagnet::getZoneScale()
{
    return kyBxGuard(0.0f, [this]() { return kyBxUniformScale(m_zone); });
}

int KyBxMagnet::getNumSplinePoints()
{
    // This is the count taken at construction; points added to the spline later are not seen
    // through this adapter.
    return m_numSplinePoints;
}

void KyBxMagnet::getSplinePoint(int index, float xy[2])
{
    kyBxGuardVoid([&]() {
        // The index is checked against the stored count, so it agrees with what getNumSplinePoints
        // told the host.
        if (!xy || !m_spline || index < 0 || index >= m_numSplinePoints)
            return;
        xy[0] = float(m_spline->getX(index));
        xy[1] = float(m_spline->getY(index));
    });
}

IKyBxProperty* KyBxMagnet::getModifierProperty()
{
    return kyBxGuard<IKyBxProperty*>(nullptr, [this]() -> IKyBxProperty* {
        // Only the modifier's first property is offered, and a modifier without properties gives
        // null.
        return m_modifier->getNumProperties() > 0 ? KyBxProperty::make(m_modifier->getProperty(0)) : nullptr;
    });
}

int KyBxMagnet::getNumProperties()
{
    // Unlike the spline count, this is read from the field on each call, so it can change between
    // calls.
    return kyBxGuard(0, [this]() { return m_field ? m_field->getNumProperties() : 0; });
}

IKyBxProperty* KyBxMagnet::getProperty(int index)
{
    return kyBxGuard<IKyBxProperty*>(nullptr, [&]() { return kyBxNodeProperty(m_field, index); });
}

int KyBxMagnet::getNumZoneProperties()
{
    return kyBxGuard(0, [this]() { return m_zone ? m_zone->getNumProperties() : 0; });
}

IKyBxProperty* KyBxMagnet::getZoneProperty(int index)
{
    return kyBxGuard<IKyBxProperty*>(nullptr, [&]() { return kyBxNodeProperty(m_zone, index); });
}
