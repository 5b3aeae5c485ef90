/*
 * Offers a rotation parameter whose blend zone and on/off flag can be set from code or through Qt
 * properties. updateWeights() turns these values into weights per vertex, and makeEditSnapshot()
 * captures them for undo. The values live in Private, so changing how they are kept does not touch
 * this header.
 */
#pragma once

#include "base/kycoreexport.h"
#include "rigging/kyposerjointparam.h"

#include <memory>

class KyPoserTwist;

// A twist: the driver's rotation about its own long axis, faded in along that axis between the
// start and the end of the blend zone.
class KYCORE_EXPORT KyPoserTwistParam : public KyPoserJointParam
{
    Q_OBJECT
    Q_PROPERTY(bool applyBlend READ applyBlend WRITE setApplyBlend)
    Q_PROPERTY(float start READ getStart WRITE setStart)
    Q_PROPERTY(float end READ getEnd WRITE setEnd)

public:
    Q_INVOKABLE KyPoserTwistParam();
    KyPoserTwistParam(KyBone* driver, ParamAxis axis);
    KyPoserTwistParam(KyBone* driver, ParamAxis axis, float start, float end);
    // Defined in the source file, where Private is complete, because unique_ptr needs the full
    // type to delete it.
    ~KyPoserTwistParam() override;

    ParamType type() const override { return Rotation; }

    void loadSection(KyInFile* file, short sectionId) override;
    void save(KyOutFile* file) const override;

    bool applyBlend() const;
    float getStart() const;
    float getEnd() const;
    void getBlendZone(float& start, float& end) const;
    void setApplyBlend(bool onOff);
    void setStart(float start);
    void setEnd(float end);

public slots:
    void setBlendZone(float start, float end);

protected:
    KyPoserParamUndo* makeEditSnapshot() override;
    void updateWeights(KyWeightMap& map, const KyNode& node, const KyGeometry& geometry) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
