#pragma once

#include "interface/kybasicpropertywgt.h"

#include <memory>

Q_MOC_INCLUDE("render/kytexture.h")

class KyImageMenu;
class KyTexture;

// The editor of image properties: the label above one image menu. It shows the properties'
// common image or "<Multiple>", and an image the user chooses goes to every property as one undo
// step.
class KYCORE_EXPORT KyImagePropertyWgt : public KyBasicPropertyWgt
{
    Q_OBJECT
public:
    explicit KyImagePropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyImagePropertyWgt() override;

    // 0x60 for a null property or one that is not an image property; else the base's code.
    unsigned int addProperty(KyProperty* prop) override;
    void removeAllProperties() override;
    bool doOptionsDialog() override;

    KyImageMenu* getImageMenu() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void propertyChangeNotify();
    void changeImage(const KyTexture* image);

private:
    void refresh();

    struct Private;
    std::unique_ptr<Private> d;
};
