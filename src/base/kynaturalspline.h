#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QVariantList>

#include <memory>

// A curve y(x) on the unit square through control points, drawn as a natural cubic spline (no
// curvature at either end): the falloff curve of a deformer zone. Points are kept sorted by x and
// clamped to 0..1; coefficients and extremes are recomputed on first use after a change. Outside
// its points the curve goes on along its end segments' cubics.
class KYCORE_EXPORT KyNaturalSpline : public KyBase
{
    Q_OBJECT
public:
    KyNaturalSpline();
    KyNaturalSpline(const KyNaturalSpline& other);
    KyNaturalSpline& operator=(const KyNaturalSpline& other);
    ~KyNaturalSpline() override;

    // Section 129: the point count, then x and y of every point.
    void save(KyOutFile* file) const override;
    void loadSection(KyInFile* file, short sectionId) override;
    // What reading section 129 found wrong: 0x202 when it held fewer points than it counted,
    // 0x204 for a negative count.
    unsigned int finishLoad(const KyInFile* file) override;

public slots:
    int getNumPoints() const;
    double getX(int i) const;
    double getY(int i) const;
    // Stores without reordering: moving a point past a neighbour is the caller's affair.
    void setX(int i, float x);
    void setY(int i, float y);
    // A point at an x already present replaces that point's y.
    void insertPoint(float x, float y);
    void deletePoint(int i);
    void clear();

    double getValue(float x) const;
    // Over the control points and 100 samples per segment.
    double getMin() const;
    double getMax() const;
    void getMinMax(float& min, float& max) const;
    // [min, max] for scripts.
    QVariantList getMinMax() const;

signals:
    void splineChanged();

private:
    void update() const;
    float computeValue(float x) const;
    void computeExtrema() const;

    struct Private;
    std::unique_ptr<Private> d;
};
