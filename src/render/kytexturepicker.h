#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

Q_MOC_INCLUDE("render/kytexture.h")

class KyTexture;

// An entry offered beside the known images wherever a texture is chosen: it names itself and,
// chosen, answers with the texture to use. An empty answer means the user cancelled, "none" in
// any case no texture, anything else an image path. The image manager receives every factory
// whose class derives from it.
class KYCORE_EXPORT KyTexturePicker : public QObject
{
    Q_OBJECT
public:
    explicit KyTexturePicker(QObject* parent = nullptr);
    ~KyTexturePicker() override;

public slots:
    virtual QString getDescription() const = 0;
    virtual QString getTexturePath(KyTexture* curTexture) = 0;
};
