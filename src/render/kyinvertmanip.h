#pragma once

#include "render/kyimagemanip.h"

#include <memory>

// Inverts the colours, the alpha kept.
class KYCORE_EXPORT KyInvertManip : public KyImageManip
{
    Q_OBJECT
public:
    explicit KyInvertManip(bool on = false);
    ~KyInvertManip() override;

    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

public slots:
    void manipulate(QImage& image) const override;
    QString getDescription() const override;
    void setOn(bool onOff);
    bool isOn() const;

protected:
    void loadLegacyAttributes(const QDomElement& element) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
