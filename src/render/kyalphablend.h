#pragma once

#include "render/kyimageblend.h"

// Source over dest by the source's alpha; the dest alpha adds the source's, up to opaque.
class KYCORE_EXPORT KyAlphaBlend : public KyImageBlend
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KyAlphaBlend(QObject* parent = nullptr);
    ~KyAlphaBlend() override;

public slots:
    void blendImage(QImage& dest, const QImage& src) const override;
    QString getDescription() const override;
};
