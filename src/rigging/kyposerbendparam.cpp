/*
 * Computes how strongly each vertex follows a bend and how much it swells, and keeps, loads and
 * saves the settings behind that. The setters go through changeValue with the undo class for their
 * value, while loadSection writes the private state directly and calls needUpdate. updateWeights
 * takes each vertex through the driver's frame and lets getVertexWeight combine angular zones,
 * spheres and bulges. The two bulge arrays hold the result of its last run, so a pointer to them
 * must not be kept across the next one.
 */
#include "rigging/kyposerbendparam.h"

#include "elements/kybone.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyposerangles.h"
#include "rigging/kyposerbendanglesundo.h"
#include "rigging/kyposerbendapplyanglesundo.h"
#include "rigging/kyposerbendapplybulgesundo.h"
#include "rigging/kyposerbendbulgesundo.h"
#include "rigging/kyposerbendundo.h"
#include "rigging/kyposerbulges.h"
#include "rigging/kyweightmap.h"
#include "shapes/kygeometry.h"

#include <cmath>
#include <vector>

namespace {

// Section 320 is only read, while 321 and 322 are both read and written.
enum : short {
    kyBendOldBulgesSection = 320,
    kyBendAnglesSection = 321,
    kyBendBulgesSection = 322,
};

// Older files kept the swellings in units of 96 inches.
constexpr float kyBendNativeUnit = 243.83999633789063f;
constexpr float kyBendPi = 3.1415927410125732f;
constexpr float kyBendTwoPi = 6.2831854820251465f;

// Brings an angle into -pi to pi by whole turns: 4 becomes 4 - 6.283, about -2.283. Both loops
// compare strictly, so pi and -pi stay as they are.
float kyBendNormalized(float angle)
{
    // NaN and the infinities never come in; values far outside would take long to.
    if (!std::isfinite(angle))
        return angle;
    // Near 1e9 neighbouring floats are 64 apart, so taking off 6.283 would change nothing and the
    // loop below would not end.
    if (std::fabs(angle) > 1024.0f)
        angle = std::remainder(angle, kyBendTwoPi);
    while (angle > kyBendPi)
        angle -= kyBendTwoPi;
    while (angle < -kyBendPi)
        angle += kyBendTwoPi;
    return angle;
}

} // namespace

struct KyPoserBendParam::Private
{
    bool applyAngles = false;
    bool applyBulges = false;
    KyPoserAngles angles;
    KyPoserBulges bulges;
    // Both arrays are empty or both hold one entry per vertex; getNumBulgeWeights relies on this
    // by asking only the first.
    std::vector<float> posBulgeWeights;
    std::vector<float> negBulgeWeights;
};

KyPoserBendParam::KyPoserBendParam() : d(kyPropertyNew<Private>()) {}

KyPoserBendParam::KyPoserBendParam(KyBone* driver, ParamAxis axis)
    : KyPoserJointParam(driver, axis)
    , d(kyPropertyNew<Private>())
{
}

KyPoserBendParam::~KyPoserBendParam() = default;

bool KyPoserBendParam::applyAngles() const { return d->applyAngles; }
float KyPoserBendParam::getStaticA() const { return d->angles[0]; }
float KyPoserBendParam::getDynamicB() const { return d->angles[1]; }
float KyPoserBendParam::getDynamicC() const { return d->angles[2]; }
float KyPoserBendParam::getStaticD() const { return d->angles[3]; }
bool KyPoserBendParam::applyBulges() const { return d->applyBulges; }
float KyPoserBendParam::getPosLeftBulge() const { return d->bulges[0]; }
float KyPoserBendParam::getPosRightBulge() const { return d->bulges[1]; }
float KyPoserBendParam::getNegLeftBulge() const { return d->bulges[2]; }
float KyPoserBendParam::getNegRightBulge() const { return d->bulges[3]; }

void KyPoserBendParam::getAngles(float& a, float& b, float& c, float& dd) const
{
    d->angles.getAngles(a, b, c, dd);
}

void KyPoserBendParam::getBulges(float& posLeft, float& posRight, float& negLeft, float& negRight) const
{
    d->bulges.getBulges(posLeft, posRight, negLeft, negRight);
}

const float* KyPoserBendParam::getPosBulgeWeights() const
{
    return d->posBulgeWeights.empty() ? nullptr : d->posBulgeWeights.data();
}

const float* KyPoserBendParam::getNegBulgeWeights() const
{
    return d->negBulgeWeights.empty() ? nullptr : d->negBulgeWeights.data();
}

int KyPoserBendParam::getNumBulgeWeights() const
{
    return int(d->posBulgeWeights.size());
}

void KyPoserBendParam::setApplyAngles(bool onOff)
{
    changeValue<KyPoserBendApplyAnglesUndo>(this, d->applyAngles, onOff);
}

void KyPoserBendParam::setApplyBulges(bool onOff)
{
    changeValue<KyPoserBendApplyBulgesUndo>(this, d->applyBulges, onOff);
}

void KyPoserBendParam::setAngle(int which, float value)
{
    // Both copies start from the current four angles, so one changed angle can use the same undo
    // as setAngles. changeValue gets the value as given and the one in range: for 4, angles holds
    // 4 and kept about -2.283.
    KyPoserAngles angles = d->angles;
    angles[which] = value;
    KyPoserAngles kept = d->angles;
    kept[which] = kyBendNormalized(value);
    changeValue<KyPoserBendAnglesUndo>(this, d->angles, angles, kept);
}

void KyPoserBendParam::setStaticA(float a) { setAngle(0, a); }
void KyPoserBendParam::setDynamicB(float b) { setAngle(1, b); }
void KyPoserBendParam::setDynamicC(float c) { setAngle(2, c); }
void KyPoserBendParam::setStaticD(float dd) { setAngle(3, dd); }

void KyPoserBendParam::setAngles(float staticA, float dynamicB, float dynamicC, float staticD)
{
    changeValue<KyPoserBendAnglesUndo>(this, d->angles, KyPoserAngles(staticA, dynamicB, dynamicC, staticD),
                                       KyPoserAngles(kyBendNormalized(staticA), kyBendNormalized(dynamicB),
                                                     kyBendNormalized(dynamicC), kyBendNormalized(staticD)));
}

void KyPoserBendParam::setBulge(int which, float value)
{
    // Copies all four swellings, because the undo type works on the whole set.
    KyPoserBulges bulges = d->bulges;
    bulges[which] = value;
    changeValue<KyPoserBendBulgesUndo>(this, d->bulges, bulges);
}

void KyPoserBendParam::setPosLeftBulge(float v) { setBulge(0, v); }
void KyPoserBendParam::setPosRightBulge(float v) { setBulge(1, v); }
void KyPoserBendParam::setNegLeftBulge(float v) { setBulge(2, v); }
void KyPoserBendParam::setNegRightBulge(float v) { setBulge(3, v); }

void KyPoserBendParam::setBulges(float posLeft, float posRight, float negLeft, float negRight)
{
    changeValue<KyPoserBendBulgesUndo>(this, d->bulges, KyPoserBulges(posLeft, posRight, negLeft, negRight));
}

KyPoserParamUndo* KyPoserBendParam::makeEditSnapshot()
{
    return kyPropertyNew<KyPoserBendUndo>(this);
}

// Multiplies the angular weight by the sphere weight. With the angles off, the vertex counts as
// MovingSide with weight 1, so only the spheres can reduce it. pos and neg are set on every path,
// so the caller needs no defaults.
unsigned short KyPoserBendParam::getVertexWeight(const KyVec3& center, const KyVec3& v, float& pos, float& neg) const
{
    // The angle and the bulges are measured from the centre, while getMatSphereWeight below takes
    // the uncentred v.
    const KyVec3 p = v - center;
    KyPoserAngles::Quadrant quadrant = KyPoserAngles::MovingSide;
    float w = 1.0f;
    if (d->applyAngles) {
        w = d->angles.calcWeight(p, m_axis, quadrant);
        // A vertex on the still side neither turns nor swells, so spheres and bulges are skipped.
        if (quadrant == KyPoserAngles::StillSide) {
            pos = neg = 0.0f;
            return 0;
        }
        // calcWeight's fraction rises from B to A, but the weight has to fall: a quarter of the
        // way from B, 0.25 becomes 0.75.
        if (quadrant == KyPoserAngles::FadeBA)
            w = 1.0f - w;
    }
    if (m_applyMatrices)
        w *= getMatSphereWeight(v);
    // This must follow the sphere step, as the bulges are worked out from the combined weight and
    // not from the angular one alone.
    if (d->applyBulges)
        d->bulges.calcWeight(p, quadrant, w, m_axis, pos, neg);
    else
        pos = neg = 0.0f;
    return KyWeightMap::toStored(w);
}

void KyPoserBendParam::updateWeights(KyWeightMap& map, const KyNode&, const KyGeometry& geometry)
{
    // Cleared before the walk, so that a geometry without vertices or without swelling leaves both
    // arrays empty and the getters return null.
    d->posBulgeWeights.clear();
    d->negBulgeWeights.clear();
    map.empty();
    const Frame frame = frameOf(*m_driver);
    const KyPnt3* vertices = geometry.getVerticesPtr();
    const int n = vertices ? geometry.getNumVertices() : 0;
    for (int i = 0; i < n; ++i) {
        const KyVec3 p = frame(vertices[i]);
        float pos = 0.0f, neg = 0.0f;
        const unsigned short w = getVertexWeight(frame.center, p, pos, neg);
        // The arrays are made at the first vertex that swells, with zeros for those already
        // passed: if vertex 5 of 8 is the first, entries 0 to 4 stay 0. From then on each vertex
        // writes its pair.
        if (d->posBulgeWeights.empty() && (pos != 0.0f || neg != 0.0f)) {
            d->posBulgeWeights.assign(size_t(n), 0.0f);
            d->negBulgeWeights.assign(size_t(n), 0.0f);
        }
        if (!d->posBulgeWeights.empty()) {
            d->posBulgeWeights[size_t(i)] = pos;
            d->negBulgeWeights[size_t(i)] = neg;
        }
        map.storeWeight(i, n, w);
    }
}

void KyPoserBendParam::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyBendOldBulgesSection:
    // Both sections have the same layout, a flag and four floats; only the scale differs. An old
    // 0.5 is kept as 0.5 * 243.84, about 121.92.
    case kyBendBulgesSection: {
        float b[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        file->readBool(d->applyBulges);
        file->readFloats(b, 4);
        const float unit = sectionId == kyBendOldBulgesSection ? kyBendNativeUnit : 1.0f;
        d->bulges.setBulges(b[0] * unit, b[1] * unit, b[2] * unit, b[3] * unit);
        needUpdate();
        break;
    }
    case kyBendAnglesSection: {
        float a[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        file->readBool(d->applyAngles);
        file->readFloats(a, 4);
        d->angles.setAngles(a[0], a[1], a[2], a[3]);
        // The assignment above goes past changeValue, so needUpdate has to be called here.
        needUpdate();
        break;
    }
    default:
        KyPoserJointParam::loadSection(file, sectionId);
    }
}

// Swellings are written under the newer id only, already scaled, so a file read through section
// 320 is saved with 322 and not multiplied again on the next load.
void KyPoserBendParam::save(KyOutFile* file) const
{
    KyPoserJointParam::save(file);
    file->startSection(kyBendBulgesSection);
    file->writeBool(d->applyBulges);
    for (int i = 0; i < 4; ++i)
        file->writeFloat(d->bulges[i]);
    file->endSection();
    file->startSection(kyBendAnglesSection);
    // The order has to match loadSection: the flag first, then A, B, C and D.
    file->writeBool(d->applyAngles);
    for (int i = 0; i < 4; ++i)
        file->writeFloat(d->angles[i]);
    file->endSection();
}
