#pragma once

#include "kyblendmatrix.h"

#include <vector>

// A blend system factored once by Gaussian elimination with scaled partial pivoting, then solved
// for every channel of the blend from the factors. The operations are those of
// kySolveLinearSystem in the same order, so each solution is the same to the bit.
class KyBlendSolver
{
public:
    // False for a singular system (a zero pivot): no channel can be solved from it.
    bool factor(const KyBlendMatrix& a);
    bool isSingular() const { return m_singular; }
    double determinant() const { return m_determinant; }
    // One right-hand side (a column) into x (one column); false when singular or when the
    // solution is not finite.
    bool solve(const KyBlendMatrix& b, KyBlendMatrix* x) const;

private:
    KyBlendMatrix m_lu;
    std::vector<int> m_order;
    bool m_singular = true;
    double m_determinant = 0.0;
};
