#pragma once

#include "render/kyimageblend.h"

// Multiplies the dest's colours by the source's, weighted by its alpha; the dest alpha stays.
class KYCORE_EXPORT KyMultiplyBlend : public KyImageBlend
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KyMultiplyBlend(QObject* parent = nullptr);
    ~KyMultiplyBlend() override;

public slots:
    void blendImage(QImage& dest, const QImage& src) const override;
    QString getDescription() const override;
};
