#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtGui/QColor>

#include <memory>

// Maps a parameter to a colour through colour keys placed along a line, blending between
// neighbouring keys in RGB or in HSV (the latter the short way round the hue circle). Not stored
// in files; scripts build and query gradients through the slots.
class KYCORE_EXPORT KyColorGradient : public KyBase
{
    Q_OBJECT
public:
    enum ColorModel { RGB = 0, HSV = 1 };
    Q_ENUM(ColorModel)

    explicit KyColorGradient(ColorModel model = RGB);
    ~KyColorGradient() override;

public slots:
    int getNumGradients() const;
    // A bad index warns and gives the first key's; without keys, 0 and black.
    double getGradientValue(int i) const;
    QColor getGradientColor(int i) const;
    QColor getColor(float t) const;

    KyColorGradient::ColorModel getColorModel() const;
    void setColorModel(KyColorGradient::ColorModel model);

    // Goes after every key of the same or a lower value.
    void addGradientColor(QColor color, float value);
    void setGradientColor(int i, QColor color);
    void removeGradientColor(int i);
    void clear();

signals:
    void gradientChanged();

protected:
    // The red, green and blue of c1 moved by f of the way to c2's, cut toward c1; opaque.
    QColor getRGBInterpolation(float t, unsigned int c1, unsigned int c2) const;
    // Hue the shorter way round the circle, saturation and value straight; opaque.
    QColor getHSVInterpolation(float t, unsigned int c1, unsigned int c2) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
