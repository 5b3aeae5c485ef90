#pragma once

#include "render/kyimageblend.h"

// Multiplies the dest's colours by the source's, weighted by its alpha; the dest alpha stays.
class KYCORE_EXPORT KyMultiplyBlend : public KyImageBlend
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KyMultiplyBlend(QObject* parent = nullptr);
    ~KyMultiplyBlend() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void blendImage(QImage& dest, const QImage& src) const override;

public slots:
    QString getDescription() const override;
};
