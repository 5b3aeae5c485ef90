#pragma once

#include "base/kycoreexport.h"
#include "rigging/kyposerjointparam.h"

#include <memory>

class KyPoserAngles;
class KyPoserBulges;

// A bend: the driver's rotation about one of its axes, faded in over the angular zones A to D
// around that axis, confined by the spheres when they apply, and swelling the flesh inside and
// outside the bend when the bulges apply.
class KYCORE_EXPORT KyPoserBendParam : public KyPoserJointParam
{
    Q_OBJECT
    Q_PROPERTY(bool applyAngles READ applyAngles WRITE setApplyAngles)
    Q_PROPERTY(float staticAngleA READ getStaticA WRITE setStaticA)
    Q_PROPERTY(float dynamicAngleB READ getDynamicB WRITE setDynamicB)
    Q_PROPERTY(float dynamicAngleC READ getDynamicC WRITE setDynamicC)
    Q_PROPERTY(float staticAngleD READ getStaticD WRITE setStaticD)
    Q_PROPERTY(bool applyBulges READ applyBulges WRITE setApplyBulges)
    Q_PROPERTY(float posLeftBulge READ getPosLeftBulge WRITE setPosLeftBulge)
    Q_PROPERTY(float posRightBulge READ getPosRightBulge WRITE setPosRightBulge)
    Q_PROPERTY(float negLeftBulge READ getNegLeftBulge WRITE setNegLeftBulge)
    Q_PROPERTY(float negRightBulge READ getNegRightBulge WRITE setNegRightBulge)

public:
    Q_INVOKABLE KyPoserBendParam();
    KyPoserBendParam(KyBone* driver, ParamAxis axis);
    ~KyPoserBendParam() override;

    ParamType type() const override { return Rotation; }

    void loadSection(KyInFile* file, short sectionId) override;
    void save(KyOutFile* file) const override;

    bool applyAngles() const;
    float getStaticA() const;
    float getDynamicB() const;
    float getDynamicC() const;
    float getStaticD() const;
    void getAngles(float& a, float& b, float& c, float& d) const;
    bool applyBulges() const;
    float getPosLeftBulge() const;
    float getPosRightBulge() const;
    float getNegLeftBulge() const;
    float getNegRightBulge() const;
    void getBulges(float& posLeft, float& posRight, float& negLeft, float& negRight) const;
    // One swelling per vertex of the last computed geometry, or null when no vertex swells.
    const float* getPosBulgeWeights() const;
    const float* getNegBulgeWeights() const;
    int getNumBulgeWeights() const;

    void setApplyAngles(bool onOff);
    void setApplyBulges(bool onOff);
    // Angles are kept within -pi to pi.
    void setStaticA(float a);
    void setDynamicB(float b);
    void setDynamicC(float c);
    void setStaticD(float d);
    void setPosLeftBulge(float v);
    void setPosRightBulge(float v);
    void setNegLeftBulge(float v);
    void setNegRightBulge(float v);

    // The weight of a vertex v (uncentred, in the driver's unrotated frame) as stored, and its
    // two swellings.
    unsigned short getVertexWeight(const KyVec3& center, const KyVec3& v, float& pos, float& neg) const;

public slots:
    void setAngles(float staticA, float dynamicB, float dynamicC, float staticD);
    void setBulges(float posLeft, float posRight, float negLeft, float negRight);

protected:
    KyPoserParamUndo* makeEditSnapshot() override;
    void updateWeights(KyWeightMap& map, const KyNode& node, const KyGeometry& geometry) override;

private:
    void setAngle(int which, float value);
    void setBulge(int which, float value);

    struct Private;
    std::unique_ptr<Private> d;
};
