#pragma once

#include "kyblendmatrix.h"

#include <QtCore/QList>

class KyFloatProperty;
class KyMatrix4;
class KyPuppeteerPose;
class KyQuat;

// Solves a·x = b (b and x one column) by Gaussian elimination with scaled partial pivoting and
// returns the determinant, the system factored afresh. A zero pivot means the system has no single solution: 0 is returned
// and x holds NaN, so that no caller mistakes it for values.
double kySolveLinearSystem(KyBlendMatrix a, KyBlendMatrix b, KyBlendMatrix* x);

// Brings the upper-left 3 × 3 block back to a rotation after its entries were blended one by one.
void kyOrthonormalizeRotation(KyMatrix4& m);

double kyPointDistance(int x1, int y1, int x2, int y2);

// Leaves in the list only the properties that the poses' node data at the index hold at more
// than one value.
void kyRemoveUnchangedProperties(QList<KyFloatProperty*>& list, const QList<KyPuppeteerPose*>& poses, int index);

// The rotation as a matrix for column vectors (m × v rotates v as the quaternion does), and back.
KyMatrix4 kyRotationMatrix(const KyQuat& rotation);
KyQuat kyRotationFromMatrix(const KyMatrix4& m);
