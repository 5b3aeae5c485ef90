/*
 * Computes a weight per vertex from a blend zone along one axis of the driver's frame, and carries
 * the zone and its flag through undo, loading and saving. setStart() and setEnd() go through
 * setBlendZone(), which hands the change to changeValue(); loading writes the fields directly and
 * must call needUpdate() itself.
 */
#include "rigging/kyposertwistparam.h"

#include "elements/kybone.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyposerapplyblendundo.h"
#include "rigging/kyposerblendzoneundo.h"
#include "rigging/kyposertwist.h"
#include "rigging/kyposertwistundo.h"
#include "rigging/kyweightmap.h"
#include "shapes/kygeometry.h"

namespace {

constexpr short kyTwistSection = 352;

} // namespace

struct KyPoserTwistParam::Private
{
    // Off by default, so a parameter made without a zone stores no weights; the constructor that
    // takes a start and an end turns it on.
    bool applyBlend = false;
    KyPoserTwist zone;
};

KyPoserTwistParam::KyPoserTwistParam() : d(kyPropertyNew<Private>()) {}

KyPoserTwistParam::KyPoserTwistParam(KyBone* driver, ParamAxis axis)
    : KyPoserJointParam(driver, axis)
    , d(kyPropertyNew<Private>())
{
}

KyPoserTwistParam::KyPoserTwistParam(KyBone* driver, ParamAxis axis, float start, float end)
    : KyPoserJointParam(driver, axis)
    , d(kyPropertyNew<Private>())
{
    d->applyBlend = true;
    d->zone.setBlendZone(start, end);
}

KyPoserTwistParam::~KyPoserTwistParam() = default;

bool KyPoserTwistParam::applyBlend() const { return d->applyBlend; }
float KyPoserTwistParam::getStart() const { return d->zone.getStart(); }
float KyPoserTwistParam::getEnd() const { return d->zone.getEnd(); }

void KyPoserTwistParam::getBlendZone(float& start, float& end) const
{
    d->zone.getBlendZone(start, end);
}

void KyPoserTwistParam::setApplyBlend(bool onOff)
{
    changeValue<KyPoserApplyBlendUndo>(this, d->applyBlend, onOff);
}

void KyPoserTwistParam::setStart(float start)
{
    // The other end is passed along unchanged, since the undo item treats the zone as one value.
    setBlendZone(start, d->zone.getEnd());
}

void KyPoserTwistParam::setEnd(float end)
{
    setBlendZone(d->zone.getStart(), end);
}

void KyPoserTwistParam::setBlendZone(float start, float end)
{
    changeValue<KyPoserBlendZoneUndo>(this, d->zone, KyPoserTwist(start, end));
}

KyPoserParamUndo* KyPoserTwistParam::makeEditSnapshot()
{
    // This item covers the flag as well as the zone, so one snapshot can restore an edit that
    // changed both.
    return kyPropertyNew<KyPoserTwistUndo>(this);
}

void KyPoserTwistParam::updateWeights(KyWeightMap& map, const KyNode&, const KyGeometry& geometry)
{
    // Emptied before the flag is tested, so that no weight is stored while the blend is off.
    map.empty();
    if (!d->applyBlend)
        return;
    const Frame frame = frameOf(*m_driver);
    const KyPnt3* vertices = geometry.getVerticesPtr();
    const int n = vertices ? geometry.getNumVertices() : 0;
    for (int i = 0; i < n; ++i) {
        const KyVec3 p = frame(vertices[i]);
        // With a zone from 0 to 20, a vertex at 5 gets 0.25; a sphere weight of 0.5 then halves it
        // to 0.125.
        float w = d->zone.calcWeight(p, m_axis);
        if (m_applyMatrices)
            w *= getMatSphereWeight(p);
        map.storeWeight(i, n, KyWeightMap::toStored(w));
    }
}

void KyPoserTwistParam::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyTwistSection) {
        KyPoserJointParam::loadSection(file, sectionId);
        return;
    }
    float start = 0.0f, end = 0.0f;
    file->readBool(d->applyBlend);
    file->readFloat(start);
    file->readFloat(end);
    d->zone.setBlendZone(start, end);
    needUpdate();
}

void KyPoserTwistParam::save(KyOutFile* file) const
{
    KyPoserJointParam::save(file);
    file->startSection(kyTwistSection);
    // The order of flag, start and end must match loadSection(), which reads them without any tag
    // between them.
    file->writeBool(d->applyBlend);
    file->writeFloat(d->zone.getStart());
    file->writeFloat(d->zone.getEnd());
    file->endSection();
}
