#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QMetaType>

class QColor;

// An RGBA colour of four floats, as materials, lights and renderer parameters compute with it.
// Components are nominally 0 to 1 but nothing clamps them: sums and products may leave the range,
// and only packing into 8 bits per component brings them back into it.
class KYCORE_EXPORT KyFloatColor
{
public:
    KyFloatColor() = default;
    explicit KyFloatColor(const float* values);
    KyFloatColor(float r, float g, float b, float a);
    // 8-bit components, each divided by 255.
    KyFloatColor(int r, int g, int b, int a);
    // Red, green and blue of the colour; alpha is always 1 here, while assignment takes the
    // colour's own alpha.
    explicit KyFloatColor(const QColor& color);
    // 0xAARRGGBB.
    explicit KyFloatColor(unsigned int rgba);

    void setValue(float r, float g, float b, float a);
    void setValue(unsigned int rgba);
    void setRed(float r) { m_values[0] = r; }
    void setGreen(float g) { m_values[1] = g; }
    void setBlue(float b) { m_values[2] = b; }
    void setAlpha(float a) { m_values[3] = a; }

    KyFloatColor& operator=(const QColor& color);

    KyFloatColor operator+(float f) const;
    KyFloatColor operator-(float f) const;
    KyFloatColor operator*(float f) const;
    KyFloatColor& operator+=(float f);
    KyFloatColor& operator-=(float f);
    KyFloatColor& operator*=(float f);
    KyFloatColor operator+(const KyFloatColor& c) const;
    KyFloatColor operator-(const KyFloatColor& c) const;
    KyFloatColor operator*(const KyFloatColor& c) const;
    KyFloatColor& operator+=(const KyFloatColor& c);
    KyFloatColor& operator-=(const KyFloatColor& c);
    KyFloatColor& operator*=(const KyFloatColor& c);

    // 0 red, 1 green, 2 blue, 3 alpha; any other index warns and gives red.
    float& operator[](int i);
    float operator[](int i) const;

    bool operator==(const KyFloatColor& c) const;
    bool operator!=(const KyFloatColor& c) const { return !(*this == c); }

    // 0xAARRGGBB, each component clamped to 0..1 and rounded to 8 bits.
    unsigned int rgba() const;

    const float* getValue() const { return m_values; }
    void getValue(float& r, float& g, float& b) const;
    void getValue(float& r, float& g, float& b, float& a) const;
    void getValue(float* out) const;

    float getGreyscale() const;

    float red() const { return m_values[0]; }
    float green() const { return m_values[1]; }
    float blue() const { return m_values[2]; }
    float alpha() const { return m_values[3]; }

private:
    float m_values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

Q_DECLARE_METATYPE(KyFloatColor)
