#pragma once

#include "render/kyimageblend.h"

// Adds the source's colours, weighted by its alpha, up to 255; the dest alpha stays.
class KYCORE_EXPORT KyAddBlend : public KyImageBlend
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KyAddBlend(QObject* parent = nullptr);
    ~KyAddBlend() override;

public slots:
    void blendImage(QImage& dest, const QImage& src) const override;
    QString getDescription() const override;
};
