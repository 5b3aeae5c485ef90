#pragma once

#include "base/kycoreexport.h"
#include "rigging/kyposerjointparam.h"

#include <memory>

class KyVertexMesh;

// Scaling blended across a joint: near the joint the vertices follow part of the driver's scale
// instead of their own node's, so that scaling one body part does not tear the seam. The low zone
// runs from loEnd (full weight) up to loStart, the high zone from hiStart up to hiEnd (full
// weight); a low value of -24000 or less and a high one of 24000 or more count as unset.
class KYCORE_EXPORT KyPoserSmoothScale : public KyPoserJointParam
{
    Q_OBJECT
    Q_PROPERTY(bool applyZones READ applyZones WRITE setApplyZones)
    Q_PROPERTY(float loEnd READ getLoEnd WRITE setLoEnd)
    Q_PROPERTY(float loStart READ getLoStart WRITE setLoStart)
    Q_PROPERTY(float hiStart READ getHiStart WRITE setHiStart)
    Q_PROPERTY(float hiEnd READ getHiEnd WRITE setHiEnd)

public:
    Q_INVOKABLE KyPoserSmoothScale();
    KyPoserSmoothScale(KyBone* driver, ParamAxis axis);
    KyPoserSmoothScale(KyBone* driver, ParamAxis axis, float loEnd, float loStart, float hiStart, float hiEnd);
    ~KyPoserSmoothScale() override;

    ParamType type() const override { return Scale; }

    void loadSection(KyInFile* file, short sectionId) override;
    void save(KyOutFile* file) const override;

    bool applyZones() const;
    float getLoEnd() const;
    float getLoStart() const;
    float getHiStart() const;
    float getHiEnd() const;
    void getSmoothZones(float& loEnd, float& loStart, float& hiStart, float& hiEnd) const;
    bool loValid() const;
    bool hiValid() const;
    void setLoEnd(float v);
    void setLoStart(float v);
    void setHiStart(float v);
    void setHiEnd(float v);
    void setApplyZones(bool onOff);

    // The weight of a point of the parameter's frame in the chosen zone.
    float getVertexWeight(const KyVec3& p, bool high) const;

    // Blends the node's and the driver's scale into the vertices (relative to the node's origin)
    // as far as their weights say, before the joint scales the mesh by the node's scale; the
    // inverse takes it out again after the joint divided that scale out. Vertices without a
    // weight, or of weight 0, are left alone.
    void applyScale(KyVertexMesh& mesh, const KyNode& node);
    void applyScaleInverse(KyVertexMesh& mesh, const KyNode& node);

public slots:
    void setSmoothZones(float loEnd, float loStart, float hiStart, float hiEnd);

protected:
    KyPoserParamUndo* makeEditSnapshot() override;
    void updateWeights(KyWeightMap& map, const KyNode& node, const KyGeometry& geometry) override;

private:
    void setZone(int which, float value);
    void blend(KyVertexMesh& mesh, const KyNode& node, bool inverse);

    struct Private;
    std::unique_ptr<Private> d;
};
