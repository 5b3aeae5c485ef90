#pragma once

#include "base/kycoreexport.h"
#include "base/kytsimplearray.h"

#include <QtCore/QObject>

#include <memory>

// One 16-bit weight per vertex of a joint parameter's mesh, 65535 meaning the full effect. A map
// without an array answers 1 for every weight when asked one by one, while the joint reads an
// empty map as one that moves no vertex.
class KYCORE_EXPORT KyWeightMap : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int numWeights READ getNumWeights)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    KyWeightMap();
    explicit KyWeightMap(int n);
    ~KyWeightMap() override;

    // Room for n weights, left for the caller to fill, when n is not below the count; a smaller n
    // keeps the array and the count.
    void setNumWeights(int n);
    int getNumWeights() const { return m_count; }
    unsigned short* getWeights() { return m_weights.get(); }
    const unsigned short* getWeights() const { return m_weights.get(); }
    bool isEmpty() const { return m_count < 1; }
    void empty();

    unsigned short getWeight(int i) const;
    void getFloatWeights(KyTSimpleArray<float>& out) const;

    // The weight of w in 0 to 1 as stored: w is clamped first and NaN counts as 0, since the
    // conversion to an integer is undefined outside its range.
    static unsigned short toStored(float w)
    {
        if (!(w > 0.0f))
            return 0;
        if (w >= 1.0f)
            return 65535;
        return static_cast<unsigned short>(w * 65535.0f);
    }
    // Stores weight i of a map of count entries: the array is made, zero-filled, at the first
    // non-zero weight, so that a map that never gets one stays empty.
    void storeWeight(int i, int count, unsigned short w)
    {
        if (w == 0)
            return;
        if (!m_weights)
            allocateZeroed(count);
        m_weights[i] = w;
    }

public slots:
    double getFloatWeight(int idx) const;

private:
    void allocateZeroed(int count);

    int m_count = 0;
    std::unique_ptr<unsigned short[]> m_weights;
};
