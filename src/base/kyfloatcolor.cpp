/*
 * Does component-wise arithmetic on colours of four floats and converts them to and from a packed
 * 0xAARRGGBB integer. Packed integers and QColor values enter through setValue(unsigned int),
 * which divides bytes by 255, and rgba() reverses that through kyFloatColorByte. The binary
 * operators copy the left operand and let the compound ones do the work, so a change to the
 * arithmetic belongs in the compound forms.
 */
#include "base/kyfloatcolor.h"

#include <QtGui/QColor>

namespace {

// Scales a component to 0..255, rounding to the nearest step: 0.5 gives 127.5 + 0.5 = 128, while
// 1.0 and above give 255.
unsigned int kyFloatColorByte(float x)
{
    // Also sends a NaN to 0.
    if (!(x > 0.0f))
        return 0;
    // Infinity and oversized sums end here, because casting a float that does not fit an unsigned
    // int is undefined.
    if (x >= 1.0f)
        return 255;
    return static_cast<unsigned int>(x * 255.0f + 0.5f) & 0xffu;
}

// Gives the subscript operators a valid element to return, so a write through a bad index changes
// red.
int kyFloatColorBadIndex()
{
    qWarning("Index out of range in KyFloatColor::operator[]()");
    return 0;
}

} // namespace

KyFloatColor::KyFloatColor(const float* values)
{
    for (int i = 0; i < 4; ++i)
        m_values[i] = values[i];
}

KyFloatColor::KyFloatColor(float r, float g, float b, float a)
    : m_values{r, g, b, a}
{
}

KyFloatColor::KyFloatColor(int r, int g, int b, int a)
    : m_values{float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f}
{
}

KyFloatColor::KyFloatColor(const QColor& color)
{
    setValue(color.rgba());
    // Must follow setValue, which has just stored the colour's own alpha.
    m_values[3] = 1.0f;
}

KyFloatColor::KyFloatColor(unsigned int rgba)
{
    setValue(rgba);
}

void KyFloatColor::setValue(float r, float g, float b, float a)
{
    m_values[0] = r;
    m_values[1] = g;
    m_values[2] = b;
    m_values[3] = a;
}

// 0x80FF0000 gives red 1, green and blue 0, and alpha 128 / 255, about 0.502.
void KyFloatColor::setValue(unsigned int rgba)
{
    m_values[0] = float((rgba >> 16) & 0xffu) / 255.0f;
    m_values[1] = float((rgba >> 8) & 0xffu) / 255.0f;
    m_values[2] = float(rgba & 0xffu) / 255.0f;
    m_values[3] = float((rgba >> 24) & 0xffu) / 255.0f;
}

KyFloatColor& KyFloatColor::operator=(const QColor& color)
{
    setValue(color.rgba());
    return *this;
}

KyFloatColor KyFloatColor::operator+(float f) const
{
    return KyFloatColor(*this) += f;
}

KyFloatColor KyFloatColor::operator-(float f) const
{
    return KyFloatColor(*this) -= f;
}

KyFloatColor KyFloatColor::operator*(float f) const
{
    return KyFloatColor(*this) *= f;
}

// Alpha takes part as well, here and in the other scalar forms: an opaque colour times 0.5 ends
// with alpha 0.5.
KyFloatColor& KyFloatColor::operator+=(float f)
{
    for (float& v : m_values)
        v += f;
    return *this;
}

KyFloatColor& KyFloatColor::operator-=(float f)
{
    for (float& v : m_values)
        v -= f;
    return *this;
}

KyFloatColor& KyFloatColor::operator*=(float f)
{
    for (float& v : m_values)
        v *= f;
    return *this;
}

KyFloatColor KyFloatColor::operator+(const KyFloatColor& c) const
{
    return KyFloatColor(*this) += c;
}

KyFloatColor KyFloatColor::operator-(const KyFloatColor& c) const
{
    return KyFloatColor(*this) -= c;
}

KyFloatColor KyFloatColor::operator*(const KyFloatColor& c) const
{
    return KyFloatColor(*this) *= c;
}

KyFloatColor& KyFloatColor::operator+=(const KyFloatColor& c)
{
    for (int i = 0; i < 4; ++i)
        m_values[i] += c.m_values[i];
    return *this;
}

KyFloatColor& KyFloatColor::operator-=(const KyFloatColor& c)
{
    for (int i = 0; i < 4; ++i)
        m_values[i] -= c.m_values[i];
    return *this;
}

KyFloatColor& KyFloatColor::operator*=(const KyFloatColor& c)
{
    for (int i = 0; i < 4; ++i)
        m_values[i] *= c.m_values[i];
    return *this;
}

float& KyFloatColor::operator[](int i)
{
    return m_values[(i >= 0 && i < 4) ? i : kyFloatColorBadIndex()];
}

float KyFloatColor::operator[](int i) const
{
    return m_values[(i >= 0 && i < 4) ? i : kyFloatColorBadIndex()];
}

// Compares exactly, without a tolerance, so two results that differ by rounding are unequal, and a
// colour holding a NaN is unequal even to itself.
bool KyFloatColor::operator==(const KyFloatColor& c) const
{
    for (int i = 0; i < 4; ++i) {
        if (m_values[i] != c.m_values[i])
            return false;
    }
    return true;
}

unsigned int KyFloatColor::rgba() const
{
    return kyFloatColorByte(m_values[3]) << 24 | kyFloatColorByte(m_values[0]) << 16
        | kyFloatColorByte(m_values[1]) << 8 | kyFloatColorByte(m_values[2]);
}

void KyFloatColor::getValue(float& r, float& g, float& b) const
{
    r = m_values[0];
    g = m_values[1];
    b = m_values[2];
}

void KyFloatColor::getValue(float& r, float& g, float& b, float& a) const
{
    getValue(r, g, b);
    a = m_values[3];
}

// The caller's array must have room for four floats.
void KyFloatColor::getValue(float* out) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = m_values[i];
}

// The plain mean of the three channels, not weighted for brightness as the eye sees it: pure green
// gives 1/3. Alpha has no part in it.
float KyFloatColor::getGreyscale() const
{
    return (m_values[0] + m_values[1] + m_values[2]) / 3.0f;
}
