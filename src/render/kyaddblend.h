#pragma once

#include "render/kyimageblend.h"

// Adds the source's colours, weighted by its alpha, up to 255; the dest alpha stays.
class KYCORE_EXPORT KyAddBlend : public KyImageBlend
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KyAddBlend(QObject* parent = nullptr);
    ~KyAddBlend() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void blendImage(QImage& dest, const QImage& src) const override;

public slots:
    QString getDescription() const override;
};
