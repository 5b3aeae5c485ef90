#pragma once

#include "render/kyimagemanip.h"

#include <memory>

// Places the image: sets its offset, which blends and masks read; no pixel moves.
class KYCORE_EXPORT KyOffsetManip : public KyImageManip
{
    Q_OBJECT
public:
    explicit KyOffsetManip(int x = 0, int y = 0);
    ~KyOffsetManip() override;

    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void manipulate(QImage& image) const override;

public slots:
    QString getDescription() const override;
    void setOffset(int x, int y);
    void setXOffset(int x);
    void setYOffset(int y);
    int getXOffset() const;
    int getYOffset() const;

protected:
    void loadLegacyAttributes(const QDomElement& element) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
