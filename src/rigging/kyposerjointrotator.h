#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>

class KyBone;
class KyNode;
class KyPoserJointParam;
class KyVertexMesh;
struct KyPoserJointPass;

// The worker of a joint for one driver bone: turns the joint's mesh by the driver's current
// rotation, scaled per vertex and axis by the weights of the parameters that claim each axis,
// with the swelling of the bends, or bends the node's segment along a curve.
class KYCORE_EXPORT KyPoserJointRotator
{
public:
    explicit KyPoserJointRotator(KyBone* driver);

    KyBone* getDriver() const { return m_driver; }
    void addParam(KyPoserJointParam* param) { m_params.append(param); }
    const QList<KyPoserJointParam*>& getParams() const { return m_params; }

    // Reads the driver and the weights for one pass over the node's mesh; false when the pass has
    // nothing to do.
    bool prepare(KyNode& node, bool inverse, KyPoserJointPass& pass) const;

    void apply(KyVertexMesh& mesh, KyNode& node) const;
    void applyInverse(KyVertexMesh& mesh, KyNode& node) const;

private:
    void run(KyVertexMesh& mesh, KyNode& node, bool inverse) const;

    KyBone* m_driver;
    QList<KyPoserJointParam*> m_params;
};
