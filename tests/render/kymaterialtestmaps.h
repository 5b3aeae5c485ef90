#pragma once

#include "kytesthome.h"

#include "base/kyapp.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtGui/QImage>

// A small grey image written into the test home's "maps" folder; its path.
inline QString kyWriteTestMap(const QString& name, int side = 4, QRgb color = qRgb(90, 90, 90))
{
    const QString folder = KyTestHome::path() + QStringLiteral("/maps");
    QDir().mkpath(folder);
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return path;
}

// The image manager's texture of such an image, not yet referenced.
inline KyTexture* kyTestMap(const QString& name)
{
    return kyApp->getImageMgr()->getImage(kyWriteTestMap(name));
}
