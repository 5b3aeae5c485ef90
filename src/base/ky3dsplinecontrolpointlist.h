#pragma once

#include "base/ky3dsplinecontrolpoint.h"
#include "base/kytarray.h"

// The control points of a 3D spline and the sum of their segment lengths.
class Ky3DSplineControlPointList : public KyTArray<Ky3DSplineControlPoint>
{
public:
    Ky3DSplineControlPointList()
        : KyTArray<Ky3DSplineControlPoint>(8)
    {
    }

    float getTotalLength() const { return m_totalLength; }
    void setTotalLength(float length) { m_totalLength = length; }

private:
    float m_totalLength = 0.0f;
};
