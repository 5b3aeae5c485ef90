/*
 * Stores the weights in an array that may be absent, and turns them into floats on request. The
 * count and the array change together, and readers test the array before they index it.
 */
#include "rigging/kyweightmap.h"

#include <QtCore/QtDebug>

#include <cstring>
#include <new>

namespace {

std::unique_ptr<unsigned short[]> kyWeightArray(int n)
{
    // The values are left uninitialised, and running out of memory throws a QString, so a handler
    // must catch that type.
    unsigned short* values = new (std::nothrow) unsigned short[size_t(n)];
    if (!values)
        throw QString(QStringLiteral("Out of Memory"));
    return std::unique_ptr<unsigned short[]>(values);
}

} // namespace

KyWeightMap::KyWeightMap() = default;

KyWeightMap::KyWeightMap(int n)
{
    setNumWeights(n);
}

KyWeightMap::~KyWeightMap() = default;

void KyWeightMap::setNumWeights(int n)
{
    if (n < m_count || n <= 0)
        return;
    // An equal count also gets a fresh array and loses its old weights. If the allocation throws,
    // the map stays as it was.
    m_weights = kyWeightArray(n);
    m_count = n;
}

void KyWeightMap::empty()
{
    m_weights.reset();
    m_count = 0;
}

void KyWeightMap::allocateZeroed(int count)
{
    m_weights = kyWeightArray(count);
    std::memset(m_weights.get(), 0, size_t(count) * sizeof(unsigned short));
    m_count = count;
}

unsigned short KyWeightMap::getWeight(int i) const
{
    if (!m_weights)
        return 65535;
    if (i < 0 || i >= m_count) {
        qWarning("Index out of range in KyWeightMap::getWeight()");
        return 0;
    }
    return m_weights[i];
}

double KyWeightMap::getFloatWeight(int idx) const
{
    if (!m_weights)
        return 1.0;
    if (idx < 0 || idx >= m_count) {
        qWarning("Index out of range in KyWeightMap::getWeight()");
        return 0.0;
    }
    // A stored 13107 gives 0.2.
    return m_weights[idx] / 65535.0;
}

void KyWeightMap::getFloatWeights(KyTSimpleArray<float>& out) const
{
    out.setCount(m_count);
    float* values = out.getValuesUnlocked();
    for (int i = 0; i < m_count; ++i)
        values[i] = m_weights ? float(m_weights[i] / 65535.0) : 1.0f;
}
