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

public slots:
    void manipulate(QImage& image) const override;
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
