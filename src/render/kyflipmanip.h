#pragma once

#include "render/kyimagemanip.h"

#include <memory>

// Mirrors the image left-right, top-bottom or both.
class KYCORE_EXPORT KyFlipManip : public KyImageManip
{
    Q_OBJECT
public:
    explicit KyFlipManip(bool horizontal = false, bool vertical = false);
    ~KyFlipManip() override;

    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void manipulate(QImage& image) const override;

public slots:
    QString getDescription() const override;
    void setFlipHorizontal(bool onOff);
    void setFlipVertical(bool onOff);
    bool flipHorizontal() const;
    bool flipVertical() const;

protected:
    void loadLegacyAttributes(const QDomElement& element) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
