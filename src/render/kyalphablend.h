#pragma once

#include "render/kyimageblend.h"

// Source over dest by the source's alpha; the dest alpha adds the source's, up to opaque.
class KYCORE_EXPORT KyAlphaBlend : public KyImageBlend
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KyAlphaBlend(QObject* parent = nullptr);
    ~KyAlphaBlend() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void blendImage(QImage& dest, const QImage& src) const override;

public slots:
    QString getDescription() const override;
};
