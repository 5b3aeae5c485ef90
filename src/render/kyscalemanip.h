#pragma once

#include "render/kyimagemanip.h"

#include <memory>

// Resizes the image by a factor per side, smoothly and without keeping the aspect.
class KYCORE_EXPORT KyScaleManip : public KyImageManip
{
    Q_OBJECT
public:
    explicit KyScaleManip(float width = 1.0f, float height = 1.0f);
    ~KyScaleManip() override;

    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void manipulate(QImage& image) const override;

public slots:
    QString getDescription() const override;
    void setScale(float width, float height);
    void setWidthScale(float width);
    void setHeightScale(float height);
    float getWidthScale() const;
    float getHeightScale() const;

protected:
    void loadLegacyAttributes(const QDomElement& element) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
