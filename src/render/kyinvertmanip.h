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

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void manipulate(QImage& image) const override;

public slots:
    QString getDescription() const override;
    void setOn(bool onOff);
    bool isOn() const;

protected:
    void loadLegacyAttributes(const QDomElement& element) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
