/*
 * Gathers the arithmetic behind blending poses: solving linear systems, repairing blended rotation
 * matrices, converting between matrices and quaternions, measuring canvas distances and dropping
 * properties that the poses agree on. The functions share no state and can be called in any order.
 * Linear systems go through KyBlendSolver, while the rotation functions expect matrices whose
 * upper-left block is, or is close to, a rotation.
 */
#include "kypuppeteerblend.h"

#include "kyblendsolver.h"

#include "kypuppeteernodedata.h"
#include "kypuppeteerpose.h"

#include "base/kymatrix3.h"
#include "base/kymatrix4.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"

#include <algorithm>
#include <cmath>
#include <limits>

double kySolveLinearSystem(KyBlendMatrix a, KyBlendMatrix b, KyBlendMatrix* x)
{
    KyBlendSolver solver;
    if (!solver.factor(a)) {
        if (x) {
            *x = KyBlendMatrix(a.rows(), 1);
            for (int i = 0; i < a.rows(); ++i)
                (*x)(i, 0) = std::numeric_limits<double>::quiet_NaN();
        }
        return 0.0;
    }
    // solve()'s result is not passed on: a solution that overflowed still comes with the
    // determinant, so a caller has to test the values in x themselves.
    if (x)
        solver.solve(b, x);
    return solver.determinant();
}

void kyOrthonormalizeRotation(KyMatrix4& m)
{
    KyVec3 r[3];
    for (int row = 0; row < 3; ++row)
        r[row] = KyVec3(m(row, 0), m(row, 1), m(row, 2));
    const auto unit = [](KyVec3 v) {
        v.normalize();
        return v;
    };
    for (int round = 0; round < 10; ++round) {
        // For a right-handed orthonormal set each row equals the cross product of the other two,
        // so averaging the rows with these products pulls them towards such a set and leaves a
        // finished one as it is. All three products are taken before any row changes, so that no
        // row is favoured.
        const KyVec3 c0 = unit(r[1].cross(r[2]));
        const KyVec3 c1 = unit(r[2].cross(r[0]));
        const KyVec3 c2 = unit(r[0].cross(r[1]));
        r[0] = unit((r[0] + c0) * 0.5f);
        r[1] = unit((r[1] + c1) * 0.5f);
        r[2] = unit((r[2] + c2) * 0.5f);
        const float d01 = r[0].dot(r[1]);
        const float d12 = r[1].dot(r[2]);
        const float d20 = r[2].dot(r[0]);
        // A blended rotation should come back orthonormal to float precision: a sum below 1e-10
        // holds every row product within 1e-5, which the rounds reach well before their end
        // (1e-6 would let each product stay as large as 1e-3).
        if (d01 * d01 + d12 * d12 + d20 * d20 < 1e-10f)
            break;
    }
    // Only the 3 × 3 block is written back; the fourth row and column keep their values.
    for (int row = 0; row < 3; ++row) {
        m(row, 0) = r[row].x;
        m(row, 1) = r[row].y;
        m(row, 2) = r[row].z;
    }
}

int kyCanvasPixel(float value)
{
    // Converting NaN or a value beyond int's range to int is undefined, so both are dealt with
    // first. The limit also lets kyPointDistance() subtract two such pixels: the widest
    // difference, 2,000,000,000, still fits a 32-bit int.
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(value, -1.0e9f, 1.0e9f));
}

double kyPointDistance(int x1, int y1, int x2, int y2)
{
    return std::sqrt(std::pow(double(x2 - x1), 2.0) + std::pow(double(y2 - y1), 2.0));
}

void kyRemoveUnchangedProperties(QList<KyFloatProperty*>& list, const QList<KyPuppeteerPose*>& poses, int index)
{
    for (qsizetype i = 0; i < list.size();) {
        KyFloatProperty* property = list.at(i);
        bool haveReference = false;
        double reference = 0.0;
        bool varies = false;
        for (const KyPuppeteerPose* pose : poses) {
            // Poses without data at this index have no say. If none has any, nothing varies and
            // the property leaves the list.
            if (index < 0 || index >= pose->getNumNodeData())
                continue;
            const KyPuppeteerNodeData* data = pose->getNodeData(index);
            const auto it = data ? data->getPropertyValues().constFind(property) : QMap<KyFloatProperty*, double>::const_iterator();
            if (!data || it == data->getPropertyValues().cend())
                continue;
            if (!haveReference) {
                haveReference = true;
                // The first value found is the reference for the rest: 1, 1, 2 varies at the third
                // pose, while a property held by a single pose cannot vary.
                reference = it.value();
            } else if (it.value() != reference && !std::isnan(it.value()) && !std::isnan(reference)) {
                // NaN compares unequal even to itself, so without the two tests it would pass for
                // a change.
                varies = true;
                break;
            }
        }
        if (varies)
            ++i;
        else
            list.removeAt(i);
    }
}

KyMatrix4 kyRotationMatrix(const KyQuat& rotation)
{
    KyMatrix3 rows;
    rows.rotate(rotation);
    return rows.matrix4();
}

KyQuat kyRotationFromMatrix(const KyMatrix4& m)
{
    // The largest of the four diagonal combinations keeps the square root away from 0.
    const double m00 = m(0, 0), m11 = m(1, 1), m22 = m(2, 2);
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0.0) {
        // s is four times w, and each difference of mirrored entries is 4w times one component.
        // The identity has trace 3, so s = 4, w = 1 and the rest are 0.
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (double(m(2, 1)) - m(1, 2)) / s;
        y = (double(m(0, 2)) - m(2, 0)) / s;
        z = (double(m(1, 0)) - m(0, 1)) / s;
    } else if (m00 > m11 && m00 > m22) {
        // Here s is four times x, the largest component; sums of mirrored entries give y and z,
        // and a difference gives w. The next two branches do the same for y and z.
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (double(m(2, 1)) - m(1, 2)) / s;
        x = 0.25 * s;
        y = (double(m(0, 1)) + m(1, 0)) / s;
        z = (double(m(0, 2)) + m(2, 0)) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (double(m(0, 2)) - m(2, 0)) / s;
        x = (double(m(0, 1)) + m(1, 0)) / s;
        y = 0.25 * s;
        z = (double(m(1, 2)) + m(2, 1)) / s;
    } else {
        // A half turn about z has the diagonal -1, -1, 1 and trace -1, and so ends here: s = 4, z
        // = 1 and w = 0, which the first branch could not have divided by.
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (double(m(1, 0)) - m(0, 1)) / s;
        x = (double(m(0, 2)) + m(2, 0)) / s;
        y = (double(m(1, 2)) + m(2, 1)) / s;
        z = 0.25 * s;
    }
    return KyQuat(x, y, z, w, true);
}
