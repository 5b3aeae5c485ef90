/*
 * Keeps the control points in parallel x and y arrays and evaluates the curve from a third array,
 * y2, of second derivatives. Inserting, moving or deleting a point marks the derived values dirty
 * and emits splineChanged. With two or more points, a later query runs update(), which solves for
 * y2 and then samples the curve for its extremes. Loading rebuilds the points through
 * insertPoint(), and a read error waits in the private part until finishLoad() returns it.
 */
#include "base/kynaturalspline.h"

#include "base/kyerrorcodes.h"
#include "base/kytsimplearray.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

#include <new>
#include <utility>

namespace {

const short kyNaturalSplineSection = 129;

float kyNaturalSplineClamp(float v)
{
    if (v > 1.0f)
        return 1.0f;
    if (v < 0.0f)
        return 0.0f;
    return v;
}

} // namespace

// Index i names the same point in x and y, so both arrays must grow and shrink together.
struct KyNaturalSpline::Private
{
    KyTSimpleArray<float> x{16};
    KyTSimpleArray<float> y{16};
    // One per point once recomputed.
    KyTSimpleArray<float> y2{16};
    float maximum = 0.0f;
    float minimum = 0.0f;
    // True while y2, maximum and minimum may lag behind the points; update() resets it.
    bool dirty = false;
    unsigned int loadError = 0;

    bool isIndex(int i, const char* warning) const
    {
        if (i >= 0 && i < x.count())
            return true;
        qWarning("%s", warning);
        return false;
    }
    double get(const KyTSimpleArray<float>& values, int i, const char* warning) const
    {
        return isIndex(i, warning) ? double(values.getValues()[i]) : 0.0;
    }
    // True means the index was valid, even if the value did not change; setX() and setY() emit
    // only then.
    bool set(KyTSimpleArray<float>& values, int i, float v, const char* warning)
    {
        if (!isIndex(i, warning))
            return false;
        values[i] = kyNaturalSplineClamp(v);
        dirty = true;
        return true;
    }
};

KyNaturalSpline::KyNaturalSpline()
    : d(new (std::nothrow) Private)
{
    // The nothrow new gives null on failure, which is turned into a thrown QString here.
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
}

// Delegates first, so that d exists before the assignment writes through it.
KyNaturalSpline::KyNaturalSpline(const KyNaturalSpline& other)
    : KyNaturalSpline()
{
    *this = other;
}

KyNaturalSpline& KyNaturalSpline::operator=(const KyNaturalSpline& other)
{
    // Without this test, self-assignment would clear the very points it is about to copy.
    if (&other == this)
        return *this;
    d->x.clear();
    d->y.clear();
    d->y2.clear();
    const float* x = other.d->x.getValues();
    const float* y = other.d->y.getValues();
    // Going through insertPoint() sorts the copy by x even if setX() has left the source out of
    // order. It also emits splineChanged for each point, before the final signal below.
    for (int i = 0; i < other.d->x.count(); ++i)
        insertPoint(x[i], y[i]);
    update();
    emit splineChanged();
    return *this;
}

// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares that type.
KyNaturalSpline::~KyNaturalSpline() = default;

int KyNaturalSpline::getNumPoints() const
{
    return d->x.count();
}

double KyNaturalSpline::getX(int i) const
{
    return d->get(d->x, i, "Index out of range in KyNaturalSpline::getX()");
}

double KyNaturalSpline::getY(int i) const
{
    return d->get(d->y, i, "Index out of range in KyNaturalSpline::getY()");
}

void KyNaturalSpline::setX(int i, float x)
{
    if (d->set(d->x, i, x, "Index out of range in KyNaturalSpline::setX()"))
        emit splineChanged();
}

void KyNaturalSpline::setY(int i, float y)
{
    if (d->set(d->y, i, y, "Index out of range in KyNaturalSpline::setY()"))
        emit splineChanged();
}

void KyNaturalSpline::insertPoint(float x, float y)
{
    x = kyNaturalSplineClamp(x);
    y = kyNaturalSplineClamp(y);
    const float* xs = d->x.getValues();
    const int n = d->x.count();
    int i = 0;
    while (i < n && xs[i] < x)
        ++i;
    // The comparison is exact and follows the clamping: inserting x = 1.2 and then x = 1.5 gives
    // one point at x = 1 with the second y.
    if (i < n && xs[i] == x) {
        d->y[i] = y;
    } else if (i < n) {
        d->x.insert(i, x);
        d->y.insert(i, y);
    } else {
        d->x.append(x);
        d->y.append(y);
    }
    d->dirty = true;
    emit splineChanged();
}

void KyNaturalSpline::deletePoint(int i)
{
    if (!d->isIndex(i, "Index out of range in KyNaturalSpline::deletePoint()"))
        return;
    d->x.removeByIndex(i, 1);
    d->y.removeByIndex(i, 1);
    // Until the next recomputation there may be fewer second derivatives than points.
    if (i < d->y2.count())
        d->y2.removeByIndex(i, 1);
    d->dirty = true;
    emit splineChanged();
}

void KyNaturalSpline::clear()
{
    // y2 and dirty can stay as they are: with no points computeValue() returns before reading y2,
    // and the next insertPoint() sets dirty.
    d->x.clear();
    d->y.clear();
    d->maximum = 0.0f;
    d->minimum = 0.0f;
    emit splineChanged();
}

double KyNaturalSpline::getValue(float x) const
{
    return computeValue(x);
}

double KyNaturalSpline::getMin() const
{
    if (d->dirty)
        update();
    return d->minimum;
}

double KyNaturalSpline::getMax() const
{
    if (d->dirty)
        update();
    return d->maximum;
}

void KyNaturalSpline::getMinMax(float& min, float& max) const
{
    if (d->dirty)
        update();
    min = d->minimum;
    max = d->maximum;
}

QVariantList KyNaturalSpline::getMinMax() const
{
    float min = 0.0f;
    float max = 0.0f;
    getMinMax(min, max);
    return {min, max};
}

// Const although it writes, since the results live behind d; a const getter may therefore change
// shared state.
void KyNaturalSpline::update() const
{
    // Must be reset before computeExtrema() runs: that calls computeValue(), which would call
    // update() again without end while dirty is still set.
    d->dirty = false;
    const int n = d->x.count();
    if (n == 0) {
        d->maximum = d->minimum = 0.0f;
        return;
    }
    if (n == 1) {
        d->maximum = d->minimum = d->y.getValues()[0];
        return;
    }

    d->y2.setCount(n, false);
    const float* x = d->x.getValues();
    const float* y = d->y.getValues();
    float* y2 = d->y2.getValuesUnlocked();
    KyTSimpleArray<float> scratch(16);
    scratch.setCount(n, false);
    float* u = scratch.getValuesUnlocked();
    // Zero second derivatives at both ends make the spline natural; they also start the forward
    // sweep and the back substitution.
    y2[0] = y2[n - 1] = 0.0f;
    u[0] = u[n - 1] = 0.0f;
    for (int i = 1; i < n - 1; ++i) {
        // Forward sweep of the tridiagonal system, leaving each y2[i] as a factor of its right
        // neighbour and u[i] as the constant. For points (0,0), (0.5,1), (1,0): sig = 0.5, p = 2,
        // y2[1] = -0.25, and u[1] goes from -4 to (6 * -4 / 1 - 0) / 2 = -12.
        const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const float p = sig * y2[i - 1] + 2.0f;
        y2[i] = (sig - 1.0f) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0f * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    // Back substitution must run from right to left, as each step needs the finished value to its
    // right. In the example y2[1] = -0.25 * 0 - 12 = -12 and y2[0] = 0.
    for (int k = n - 2; k >= 0; --k)
        y2[k] = y2[k] * y2[k + 1] + u[k];
    computeExtrema();
}

float KyNaturalSpline::computeValue(float x) const
{
    const int n = d->x.count();
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return d->y.getValues()[0];
    if (d->dirty)
        update();

    const float* xs = d->x.getValues();
    const float* ys = d->y.getValues();
    const float* y2 = d->y2.getValues();
    // hi stays within 1 to n - 1, so an x before the first point uses the first segment and one
    // past the last point uses the last.
    int hi = 1;
    while (hi < n - 1 && xs[hi] < x)
        ++hi;
    const int lo = hi - 1;
    const float h = xs[hi] - xs[lo];
    const float a = (xs[hi] - x) / h;
    const float b = (x - xs[lo]) / h;
    // Linear blend of the end values plus the cubic correction, which vanishes at both points. In
    // the example x = 0.25 gives a = b = 0.5, so 0.5 + (-0.375 * -12) * 0.25 / 6 = 0.6875.
    const double value = double(a) * ys[lo] + double(b) * ys[hi]
        + ((double(a) * a * a - a) * y2[lo] + (double(b) * b * b - b) * y2[hi]) * (double(h) * h)
            / 6.0;
    return float(value);
}

// The curve can overshoot its control points, so their y values alone do not bound it. The result
// is as fine as the sampling: a peak between two samples is slightly missed.
void KyNaturalSpline::computeExtrema() const
{
    const int n = d->x.count();
    if (n == 0) {
        d->maximum = d->minimum = 0.0f;
        return;
    }
    const float* x = d->x.getValues();
    const float* y = d->y.getValues();
    float maximum = y[0];
    float minimum = y[0];
    const auto take = [&maximum, &minimum](float v) {
        if (v > maximum)
            maximum = v;
        if (v < minimum)
            minimum = v;
    };
    for (int i = 0; i + 1 < n; ++i) {
        take(y[i]);
        take(y[i + 1]);
        const float step = (x[i + 1] - x[i]) / 100.0f;
        // The samples stop one step short of the segment's end, which take(y[i + 1]) above has
        // covered.
        for (int j = 0; j < 100; ++j)
            take(computeValue(x[i] + float(j) * step));
    }
    d->maximum = maximum;
    d->minimum = minimum;
}

void KyNaturalSpline::save(KyOutFile* file) const
{
    KyBase::save(file);
    file->startSection(kyNaturalSplineSection);
    // Only the points are written; the derived values are worked out again after loading.
    const int n = d->x.count();
    file->writeInt(n);
    const float* x = d->x.getValues();
    const float* y = d->y.getValues();
    for (int i = 0; i < n; ++i) {
        file->writeFloat(x[i]);
        file->writeFloat(y[i]);
    }
    file->endSection();
}

void KyNaturalSpline::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyNaturalSplineSection) {
        KyBase::loadSection(file, sectionId);
        return;
    }
    // Replaces the present points. If a read fails later, the points read up to then stay in the
    // spline.
    clear();
    d->loadError = 0;
    int count = 0;
    if (unsigned int error = file->readInt(count)) {
        d->loadError = error;
        return;
    }
    if (count < 0) {
        d->loadError = KY_FILE_FORMAT_INVALID;
        return;
    }
    for (int i = 0; i < count; ++i) {
        float x = 0.0f, y = 0.0f;
        unsigned int error = file->readFloat(x);
        if (!error)
            error = file->readFloat(y);
        if (error) {
            d->loadError = error;
            return;
        }
        insertPoint(x, y);
    }
}

unsigned int KyNaturalSpline::finishLoad(const KyInFile* file)
{
    // Each read reports its own damage only: the same spline read again from a sound file is
    // read without error.
    const unsigned int error = std::exchange(d->loadError, 0u);
    // An error from this section takes precedence, and the base class is then not asked.
    if (error)
        return error;
    return KyBase::finishLoad(file);
}
