#pragma once

#include "render/kyimagemanip.h"

#include <memory>

// Fades the image: scales every pixel's alpha by the opacity.
class KYCORE_EXPORT KyOpacityManip : public KyImageManip
{
    Q_OBJECT
public:
    explicit KyOpacityManip(float opacity = 1.0f);
    ~KyOpacityManip() override;

    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void manipulate(QImage& image) const override;

public slots:
    QString getDescription() const override;
    void setOpacity(float opacity);
    float getOpacity() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
