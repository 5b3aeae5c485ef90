#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"
#include "properties/kypropertyclipboard.h"

class KyImageProperty;
class KyTexture;

// The texture of an image property, held by one reference from the moment the clipboard is
// made, for setting on another image property.
class KYCORE_EXPORT KyImagePropertyClipboard : public KyPropertyClipboard
{
    Q_OBJECT
public:
    explicit KyImagePropertyClipboard(const KyImageProperty* source);
    ~KyImagePropertyClipboard() override;

    KyTexture* getTexture() const;

public slots:
    // Sets the texture on the target; 0x60 for a target that is no image property.
    unsigned int paste(KyProperty* prop) override;

private:
    KyTSharedPointer<KyTexture> m_texture;
};
