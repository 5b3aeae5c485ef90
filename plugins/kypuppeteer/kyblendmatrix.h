#pragma once

#include <cstddef>
#include <vector>

// A dense matrix of doubles, row by row, for the blend's systems and their right-hand sides.
class KyBlendMatrix
{
public:
    KyBlendMatrix()
        : KyBlendMatrix(1, 1)
    {
    }
    KyBlendMatrix(int rows, int columns)
        : m_rows(rows)
        , m_columns(columns)
        , m_values(size_t(rows) * size_t(columns), 0.0)
    {
    }

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    double operator()(int row, int column) const { return m_values[size_t(row) * size_t(m_columns) + size_t(column)]; }
    double& operator()(int row, int column) { return m_values[size_t(row) * size_t(m_columns) + size_t(column)]; }

private:
    int m_rows;
    int m_columns;
    std::vector<double> m_values;
};
