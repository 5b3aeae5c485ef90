#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

Q_MOC_INCLUDE(<QtGui/QImage>)

class QImage;

// Base of the ways a layer is put onto the image composited below it. The image manager receives
// every factory whose class derives from it and makes blends by class name.
class KYCORE_EXPORT KyImageBlend : public QObject
{
    Q_OBJECT
public:
    explicit KyImageBlend(QObject* parent = nullptr);
    ~KyImageBlend() override;

public slots:
    // Writes src, placed at its own image offset, onto dest.
    virtual void blendImage(QImage& dest, const QImage& src) const = 0;
    // For scripts, which hold images as values: dest with src written onto it.
    QImage blendImage(const QVariant& dest, const QVariant& src) const;
    virtual QString getDescription() const = 0;

signals:
    void blendMethodChanged();
};
