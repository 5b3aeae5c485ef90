#pragma once

#include "base/kycoreexport.h"
#include "rigging/kymodifier.h"

#include <QtCore/QListIterator>
#include <QtCore/QObjectList>

#include <memory>
#include <vector>

Q_MOC_INCLUDE("elements/kybone.h")
Q_MOC_INCLUDE("properties/kyboolproperty.h")
Q_MOC_INCLUDE("rigging/kyposerjointparam.h")

class KyBone;
class KyBoolProperty;
class KyFloatProperty;
class KyPoserJointParam;
struct KyPoserJointPass;

// Switches of the whole process that turn parts of figure deformation off; all on at start.
extern KYCORE_EXPORT bool g_applyJointParams;
extern KYCORE_EXPORT bool g_applyRotationParams;
extern KYCORE_EXPORT bool g_applyBulges;
extern KYCORE_EXPORT bool g_applyCurveParams;
extern KYCORE_EXPORT bool g_applySmoothScale;

// The modifier that bends one body part's mesh with its skeleton: its parameters say, per driver
// bone and axis, how far each vertex follows the driver's rotation or scale. Scale blending comes
// first, then the node's own driver, then the other drivers in the order their first parameter
// was added; the inverse runs the exact reverse. The parameters are not owned.
class KYCORE_EXPORT KyPoserJoint : public KyModifier
{
    Q_OBJECT
    Q_PROPERTY(bool bending READ bendingOn WRITE setBending)

public:
    Q_INVOKABLE KyPoserJoint();
    ~KyPoserJoint() override;

    // The joint nearest the end of the bone's object's stack, or null; index is -1 then.
    static KyPoserJoint* findJoint(KyBone* bone, int* index = nullptr);

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

    unsigned int apply(KyVertexMesh& mesh, KyNode& node) override;
    unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) override;

    // The rotations of apply as passes that touch only the mesh's vertex array, for callers that
    // run the meshes of a figure side by side; false when the joint has scale parameters, which
    // only apply can do.
    bool prepareApply(KyNode& node, std::vector<KyPoserJointPass>& passes);

    void setBending(bool onOff);
    bool bendingOn() const;
    bool isJointScaled() const { return false; }
    QListIterator<KyPoserJointParam*> jointParamsIterator() const;

public slots:
    void addJointParam(KyPoserJointParam* param);
    QObjectList getJointParams() const;
    int getNumParams() const;
    KyPoserJointParam* getParam(int which) const;
    KyPoserJointParam* findJointParam(const QString& name) const;
    KyBoolProperty* getBendControl() const;
    void jointScaleChanged();

private:
    struct RotatorSet;
    RotatorSet& rotatorSet(KyNode& node);
    void setBendControl(KyBoolProperty* control);

    struct Private;
    std::unique_ptr<Private> d;
};
