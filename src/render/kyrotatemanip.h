#pragma once

#include "render/kyimagemanip.h"

#include <memory>

// Turns the image by quarter turns.
class KYCORE_EXPORT KyRotateManip : public KyImageManip
{
    Q_OBJECT
public:
    enum Rotation { RotNone = 0, Rot90 = 1, Rot180 = 2, Rot270 = 3 };
    Q_ENUM(Rotation)

    explicit KyRotateManip(Rotation rotation = RotNone);
    ~KyRotateManip() override;

    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void manipulate(QImage& image) const override;

public slots:
    QString getDescription() const override;
    void setRotation(KyRotateManip::Rotation rotation);
    KyRotateManip::Rotation getRotation() const;
    // Only 0, 90, 180 and 270 are taken.
    void setDegrees(int degrees);
    int getDegrees() const;

protected:
    void loadLegacyAttributes(const QDomElement& element) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
