/*
 * Splits a square matrix into triangular factors once and then solves single columns from them.
 * Rows stay where they are in m_lu; m_order lists them in pivot order, and both methods reach them
 * through it. factor() must succeed before solve() gives anything, since a new solver counts as
 * singular.
 */
#include "kyblendsolver.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool KyBlendSolver::factor(const KyBlendMatrix& a)
{
    const int n = a.rows();
    m_lu = a;
    m_order.resize(size_t(n));
    std::vector<double> scale(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        m_order[size_t(i)] = i;
        for (int j = 0; j < n; ++j)
            scale[size_t(i)] = std::max(scale[size_t(i)], std::fabs(a(i, j)));
    }
    // Pivot candidates are weighed against the largest entry of their original row: of the rows
    // (1, 1000) and (1, 1) the second wins at 1 against 0.001. A row of zeros gives 0 instead of
    // 0/0.
    const auto ratio = [&](int position, int column) {
        const int row = m_order[size_t(position)];
        return scale[size_t(row)] > 0.0 ? std::fabs(m_lu(row, column)) / scale[size_t(row)] : 0.0;
    };
    double sign = 1.0;
    m_singular = false;
    for (int k = 0; k < n - 1; ++k) {
        int chosen = k;
        double best = ratio(k, k);
        for (int j = k + 1; j < n; ++j) {
            const double r = ratio(j, k);
            // The strict comparison leaves the earlier row in place on a tie, which saves a swap.
            if (r > best) {
                best = r;
                chosen = j;
            }
        }
        if (chosen != k) {
            std::swap(m_order[size_t(chosen)], m_order[size_t(k)]);
            sign = -sign;
        }
        const int pivotRow = m_order[size_t(k)];
        const double pivot = m_lu(pivotRow, k);
        if (pivot == 0.0) {
            m_singular = true;
            m_determinant = 0.0;
            return false;
        }
        for (int i = k + 1; i < n; ++i) {
            const int row = m_order[size_t(i)];
            const double m = m_lu(row, k) / pivot;
            for (int c = k + 1; c < n; ++c)
                m_lu(row, c) -= m * m_lu(pivotRow, c);
            // The multiplier takes the place of the entry it eliminated, where solve() finds it
            // again.
            m_lu(row, k) = m;
        }
    }
    // The determinant is the product of the pivots, negated once for each swap.
    m_determinant = sign;
    for (int i = 0; i < n; ++i)
        m_determinant *= m_lu(m_order[size_t(i)], i);
    // The elimination stops one column early, so the last pivot is tested here; solve() would
    // otherwise divide by it.
    if (n > 0 && m_lu(m_order[size_t(n - 1)], n - 1) == 0.0) {
        m_singular = true;
        return false;
    }
    return true;
}

bool KyBlendSolver::solve(const KyBlendMatrix& b, KyBlendMatrix* x) const
{
    if (m_singular || !x)
        return false;
    const int n = m_lu.rows();
    std::vector<double> rhs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rhs[size_t(i)] = b(i, 0);
    // Repeats on the right-hand side the row operations that factor() did on the matrix, in the
    // same order.
    for (int k = 0; k < n - 1; ++k) {
        const int pivotRow = m_order[size_t(k)];
        for (int i = k + 1; i < n; ++i) {
            const int row = m_order[size_t(i)];
            rhs[size_t(row)] -= m_lu(row, k) * rhs[size_t(pivotRow)];
        }
    }
    *x = KyBlendMatrix(n, 1);
    // x is filled even when the result is false because a value is infinite or NaN.
    bool finite = true;
    for (int i = n - 1; i >= 0; --i) {
        const int row = m_order[size_t(i)];
        double sum = 0.0;
        for (int j = i + 1; j < n; ++j)
            sum += m_lu(row, j) * (*x)(j, 0);
        (*x)(i, 0) = (rhs[size_t(row)] - sum) / m_lu(row, i);
        finite = finite && std::isfinite((*x)(i, 0));
    }
    return finite;
}
