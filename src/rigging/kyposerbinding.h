#pragma once

#include "base/kycoreexport.h"
#include "base/kymatrix4.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"
#include "rigging/kymodifier.h"

#include <QtCore/QVariantList>

#include <memory>

Q_MOC_INCLUDE("properties/kyboolproperty.h")

class KyBoolProperty;

// The joint data of a body part as old files kept it: per axis the joint angles, bulges and the
// inner and outer sphere matrices, and one twist axis. It deforms nothing. Once the file that
// held it is read whole, it puts a joint with bend and twist parameters in its own place in the
// object's stack, gives the parent bone's joint mirrored copies, and goes.
class KYCORE_EXPORT KyPoserBinding : public KyModifier
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPoserBinding();
    ~KyPoserBinding() override;

    unsigned int apply(KyVertexMesh& mesh, KyNode& node) override;
    unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

public slots:
    void setOrigin(KyVec3 pos);
    void setOrientation(KyQuat rot);
    void setBending(bool onOff);
    void setTwist(int axis, float start, float end);
    void setJointAngles(int axis, float a1, float a2, float a3, float a4);
    void setApplyAngles(int axis, bool onOff);
    void setMatrices(int axis, KyMatrix4 innerMtx, KyMatrix4 outerMtx);
    void setApplyMatrices(int axis, bool onOff);
    void setApplyBulges(int axis, bool onOff);
    void setBulgePosLeft(int axis, float val);
    void setBulgePosRight(int axis, float val);
    void setBulgeNegLeft(int axis, float val);
    void setBulgeNegRight(int axis, float val);

    KyVec3 getOrigin() const;
    KyQuat getOrientation() const;
    bool bendingOn() const;
    int getTwistAxis() const;
    float getTwistStart() const;
    float getTwistEnd() const;
    bool hasAngles(int axis) const;
    void getJointAngles(int axis, float& a1, float& a2, float& a3, float& a4) const;
    // The four angles as a script reads them: [a1, a2, a3, a4]; zeros for an axis out of range.
    QVariantList getJointAngles(int axis) const;
    bool hasMatrices(int axis) const;
    // The identity for an axis out of range.
    KyMatrix4 getInnerMatrix(int axis) const;
    KyMatrix4 getOuterMatrix(int axis) const;
    bool bulgesOn(int axis) const;
    void getBulgeValues(int axis, float& posLeft, float& posRight, float& negLeft, float& negRight) const;
    // [posLeft, posRight, negLeft, negRight] for scripts; zeros for an axis out of range.
    QVariantList getBulgeValues(int axis) const;
    KyBoolProperty* getBendControl() const;

private slots:
    void convert();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
