#pragma once

#include "base/kycoreexport.h"
#include "base/kymatrix4.h"
#include "base/kyvec3.h"

// The two ellipsoids of a joint parameter: the dynamic matrix maps the unit sphere onto the inner
// region, where the parameter acts fully, the static matrix onto the outer region, beyond which it
// does not act. Each matrix is kept with its inverse.
class KYCORE_EXPORT KyPoserMatSpheres
{
    friend struct KyPoserMatSpheresTestAccess;

public:
    KyPoserMatSpheres();
    KyPoserMatSpheres(const KyMatrix4& dynamicMat, const KyMatrix4& staticMat);

    void setDynamicMat(const KyMatrix4& m);
    void setStaticMat(const KyMatrix4& m);
    const KyMatrix4& getDynamicMat() const { return m_dynamic; }
    const KyMatrix4& getStaticMat() const { return m_static; }

    // 1 inside the inner region and on its surface, 0 outside the outer one, linear in between
    // along the ray from the inner centre. Always finite, also for matrices that cannot be
    // inverted.
    float calcWeight(const KyVec3& p) const;

    // The point transformed by the matrix as the file stores it (translation in 12 to 14).
    static KyVec3 multVecMatrix(const KyMatrix4& m, const KyVec3& p);
    // The inverse; a matrix that cannot be inverted gives zeros.
    static KyMatrix4 inverse(const KyMatrix4& m);

private:
    // Where the line from p1 through p2 meets the unit sphere.
    static KyVec3 getSphereIntersection(const KyVec3& p1, const KyVec3& p2);

    KyMatrix4 m_dynamic;
    KyMatrix4 m_dynamicInverse;
    KyMatrix4 m_static;
    KyMatrix4 m_staticInverse;
};
