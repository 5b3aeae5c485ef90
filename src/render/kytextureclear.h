/*
 * Declares a texture choice that needs no further input from the user.
 */
#pragma once

#include "base/kycoreexport.h"
#include "render/kytexturepicker.h"

// "None": takes the texture away.
class KYCORE_EXPORT KyTextureClear : public KyTexturePicker
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTextureClear();
    ~KyTextureClear() override;

public slots:
    QString getDescription() const override;
    // Ignores the current texture; the answer is a word because an empty one would mean cancelled.
    QString getTexturePath(KyTexture* curTexture) override;
};
