#pragma once

#include "render/kyimageblend.h"

// Takes the source's colours, weighted by its alpha, away down to 0; the dest alpha stays.
class KYCORE_EXPORT KySubtractBlend : public KyImageBlend
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KySubtractBlend(QObject* parent = nullptr);
    ~KySubtractBlend() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void blendImage(QImage& dest, const QImage& src) const override;

public slots:
    QString getDescription() const override;
};
