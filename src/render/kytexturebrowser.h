#pragma once

#include "base/kycoreexport.h"
#include "render/kytexturepicker.h"

// "Browse...": the user picks an image file, starting in the current texture's folder.
class KYCORE_EXPORT KyTextureBrowser : public KyTexturePicker
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTextureBrowser();
    ~KyTextureBrowser() override;

public slots:
    QString getDescription() const override;
    // The chosen path, whose folder the image manager opens next; empty when cancelled.
    QString getTexturePath(KyTexture* curTexture) override;
};
