/*
 * Turns four zone ends along one axis into a weight per vertex, and uses those weights to mix the
 * driver's local scale with the node's. updateWeights() fills the weight map through
 * getVertexWeight(); blend() later reads the stored 16-bit weights and moves the mesh points,
 * forwards for applyScale() and backwards for applyScaleInverse(). The setters hand old and new
 * values to changeValue() with an undo item type, while loading writes the fields directly and
 * then calls needUpdate().
 */
#include "rigging/kyposersmoothscale.h"

#include "base/kymatrix3.h"
#include "elements/kybone.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyposerapplyzoneundo.h"
#include "rigging/kyposerscaleundo.h"
#include "rigging/kyweightmap.h"
#include "shapes/kyvertexmesh.h"

#include <algorithm>
#include <array>

namespace {

enum : short {
    // The old section holds four floats only; the newer one puts the applyZones flag before them.
    kyScaleOldZonesSection = 384,
    kyScaleZonesSection = 385,
};

// Before this version the zones were kept in units of 96 inches.
constexpr unsigned int kyScaleUnitVersion = 0x01000a00;
constexpr float kyScaleNativeUnit = 243.83999633789063f;
constexpr float kyScaleUnset = 24000.0f;

// An axis other than Y or Z is read as X.
float kyScaleCoordinate(const KyVec3& p, KyPoserJointParam::ParamAxis axis)
{
    return axis == KyPoserJointParam::Y ? p.y : (axis == KyPoserJointParam::Z ? p.z : p.x);
}

} // namespace

// Ends of 0 count as set, so a fresh parameter has a valid low zone of no length: weight 1 below 0
// and weight 0 from 0 up.
struct KyPoserSmoothScale::Private
{
    // loEnd, loStart, hiStart, hiEnd.
    std::array<float, 4> zones = {0.0f, 0.0f, 0.0f, 0.0f};
    bool applyZones = true;
};

KyPoserSmoothScale::KyPoserSmoothScale() : d(kyPropertyNew<Private>()) {}

KyPoserSmoothScale::KyPoserSmoothScale(KyBone* driver, ParamAxis axis)
    : KyPoserJointParam(driver, axis)
    , d(kyPropertyNew<Private>())
{
}

KyPoserSmoothScale::KyPoserSmoothScale(KyBone* driver, ParamAxis axis, float loEnd, float loStart, float hiStart,
                                       float hiEnd)
    : KyPoserJointParam(driver, axis)
    , d(kyPropertyNew<Private>())
{
    d->zones = {loEnd, loStart, hiStart, hiEnd};
}

KyPoserSmoothScale::~KyPoserSmoothScale() = default;

bool KyPoserSmoothScale::applyZones() const { return d->applyZones; }
float KyPoserSmoothScale::getLoEnd() const { return d->zones[0]; }
float KyPoserSmoothScale::getLoStart() const { return d->zones[1]; }
float KyPoserSmoothScale::getHiStart() const { return d->zones[2]; }
float KyPoserSmoothScale::getHiEnd() const { return d->zones[3]; }

void KyPoserSmoothScale::getSmoothZones(float& loEnd, float& loStart, float& hiStart, float& hiEnd) const
{
    loEnd = d->zones[0];
    loStart = d->zones[1];
    hiStart = d->zones[2];
    hiEnd = d->zones[3];
}

// One end within the limit is enough: loEnd -24000 with loStart 5 is still a valid low zone.
bool KyPoserSmoothScale::loValid() const
{
    return d->zones[0] > -kyScaleUnset || d->zones[1] > -kyScaleUnset;
}

bool KyPoserSmoothScale::hiValid() const
{
    return d->zones[2] < kyScaleUnset || d->zones[3] < kyScaleUnset;
}

void KyPoserSmoothScale::setZone(int which, float value)
{
    // The change is made on a copy, so that changeValue() gets the old and the new set of four and
    // the other three ends stay as they are.
    std::array<float, 4> zones = d->zones;
    zones[size_t(which)] = value;
    changeValue<KyPoserScaleUndo>(this, d->zones, zones);
}

void KyPoserSmoothScale::setLoEnd(float v) { setZone(0, v); }
void KyPoserSmoothScale::setLoStart(float v) { setZone(1, v); }
void KyPoserSmoothScale::setHiStart(float v) { setZone(2, v); }
void KyPoserSmoothScale::setHiEnd(float v) { setZone(3, v); }

void KyPoserSmoothScale::setSmoothZones(float loEnd, float loStart, float hiStart, float hiEnd)
{
    changeValue<KyPoserScaleUndo>(this, d->zones, std::array<float, 4>{loEnd, loStart, hiStart, hiEnd});
}

void KyPoserSmoothScale::setApplyZones(bool onOff)
{
    changeValue<KyPoserApplyZoneUndo>(this, d->applyZones, onOff);
}

KyPoserParamUndo* KyPoserSmoothScale::makeEditSnapshot()
{
    return kyPropertyNew<KyPoserScaleUndo>(this);
}

float KyPoserSmoothScale::getVertexWeight(const KyVec3& p, bool high) const
{
    if (!d->applyZones)
        return 0.0f;
    const float x = kyScaleCoordinate(p, m_axis);
    const float loEnd = d->zones[0], loStart = d->zones[1], hiStart = d->zones[2], hiEnd = d->zones[3];
    float w;
    // With hiStart 10 and hiEnd 30 a coordinate of 15 gives 5 / 20 = 0.25. The division is reached
    // only strictly between the ends, so a zone of no length becomes a step and does not divide by
    // zero.
    if (high)
        w = x <= hiStart ? 0.0f : (x >= hiEnd ? 1.0f : (x - hiStart) / (hiEnd - hiStart));
    else
        w = x >= loStart ? 0.0f : (x <= loEnd ? 1.0f : (x - loStart) / (loEnd - loStart));
    if (m_applyMatrices) {
        // The spheres act the other way round here: inside the inner one s is 0.
        const float s = 1.0f - getMatSphereWeight(p);
        // Unflipped, the weight fades to 0 towards the inner sphere; flipped, it rises to 1 there.
        // With s = 0.5 and w = 0.4 the results are 0.2 and 0.7. Where s is 1 both leave w
        // unchanged.
        w = isFlipped() ? (1.0f - s) + s * w : s * w;
    }
    return w;
}

void KyPoserSmoothScale::updateWeights(KyWeightMap& map, const KyNode& node, const KyGeometry& geometry)
{
    // Emptying comes before the return below, so that without a valid zone no weight is stored.
    map.empty();
    bool high = false;
    // The low zone takes precedence: the high one is used only when both low ends are unset, even
    // if both zones are valid.
    if (!loValid()) {
        if (!hiValid())
            return;
        high = true;
    }
    // A flipped parameter measures its zones in the driver's frame, if it has a driver; otherwise
    // the node's frame is used.
    const Frame frame = frameOf(isFlipped() && m_driver ? *m_driver : node);
    const KyPnt3* vertices = geometry.getVerticesPtr();
    const int n = vertices ? geometry.getNumVertices() : 0;
    for (int i = 0; i < n; ++i) {
        const KyVec3 p = frame(vertices[i]);
        map.storeWeight(i, n, KyWeightMap::toStored(getVertexWeight(p, high)));
    }
}

void KyPoserSmoothScale::applyScale(KyVertexMesh& mesh, const KyNode& node)
{
    blend(mesh, node, false);
}

void KyPoserSmoothScale::applyScaleInverse(KyVertexMesh& mesh, const KyNode& node)
{
    blend(mesh, node, true);
}

void KyPoserSmoothScale::blend(KyVertexMesh& mesh, const KyNode& node, bool inverse)
{
    if (!m_driver)
        return;
    const KyWeightMap* map = getWeights(node);
    const unsigned short* weights = map->getWeights();
    if (!weights)
        return;
    // Points are relative to the node's origin, and o is the driver's origin in those terms. t is
    // where that origin lies after scaling: moved by the node's scale if the driver is its child,
    // by the driver's scale if the node is the driver's child, and unmoved otherwise.
    const KyMatrix3 sn = node.getLocalScale();
    const KyMatrix3 snInverse = sn.inverse();
    const KyMatrix3 sd = m_driver->getLocalScale();
    const KyVec3 o = m_driver->getOrigin() - node.getOrigin();
    KyVec3 t = o;
    if (m_driver->getNodeParent() == &node)
        t = sn * o;
    else if (node.getNodeParent() == m_driver)
        t = sd * o;
    // The map holds one weight per vertex of the base geometry; vertices past it keep their place.
    const int n = std::min(mesh.getNumVertices(), map->getNumWeights());
    KyPnt3* points = mesh.setVertexArray(mesh.getNumVertices());
    for (int i = 0; i < n; ++i) {
        // A stored 65535 stands for weight 1. At weight 0 the formulas below would return the
        // point itself, so skipping it also spares it rounding errors.
        const float w = float(weights[i] / 65535.0);
        if (w == 0.0f)
            continue;
        const KyVec3 p = points[i].toVec3();
        KyVec3 result;
        if (!inverse) {
            // a is the point scaled about the driver's origin, b the point scaled as the node
            // would. The node's inverse scale is applied to the mix because the joint multiplies
            // by the node's scale afterwards. On one axis with o = 10, Sd = 2, Sn = 1, t = 10, w =
            // 0.5 and p = 12: a = 14, b = 12, and the result is 13.
            const KyVec3 a = sd * (p - o) + t;
            const KyVec3 b = sn * p;
            result = snInverse * (a * w + b * (1.0f - w));
        } else {
            // The forward step made m = (w·Sd + (1 − w)·Sn)·p + w·(t − Sd·o); blending the two
            // inverses instead, as w·(Sd⁻¹·(m − t) + o) + (1 − w)·Sn⁻¹·m, would undo it only at
            // the weights 0 and 1.
            const KyVec3 m = sn * p;
            KyMatrix3 blended;
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    blended.set(r, c, w * sd.get(r, c) + (1.0f - w) * sn.get(r, c));
            }
            // Solves the forward step for p. With the numbers of the example above, m = 13, the
            // blended scale is 1.5 and w·(t − Sd·o) is -5, so 18 / 1.5 gives back 12.
            result = blended.inverse() * (m - (t - sd * o) * w);
        }
        points[i] = KyPnt3(result);
    }
    mesh.markChanged();
}

void KyPoserSmoothScale::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyScaleZonesSection:
        file->readBool(d->applyZones);
        file->readFloats(d->zones.data(), 4);
        needUpdate();
        break;
    case kyScaleOldZonesSection: {
        file->readFloats(d->zones.data(), 4);
        // The old section has no flag, so its zones are taken as applied.
        d->applyZones = true;
        if (file->getVersion() < kyScaleUnitVersion) {
            // An old value of 0.5 becomes about 121.92.
            for (float& value : d->zones)
                value *= kyScaleNativeUnit;
        }
        needUpdate();
        break;
    }
    default:
        KyPoserJointParam::loadSection(file, sectionId);
    }
}

void KyPoserSmoothScale::save(KyOutFile* file) const
{
    KyPoserJointParam::save(file);
    // Only the newer section is written, flag first and then the ends from loEnd to hiEnd, the
    // order in which loadSection() reads them.
    file->startSection(kyScaleZonesSection);
    file->writeBool(d->applyZones);
    for (float value : d->zones)
        file->writeFloat(value);
    file->endSection();
}
