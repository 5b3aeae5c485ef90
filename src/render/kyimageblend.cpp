/*
 * Gives scripts a blend that returns its result: both variants become images, the subclass's
 * blendImage writes into the first, and a failed conversion yields a null image.
 */
#include "render/kyimageblend.h"

#include "general/kyscriptargument.h"

#include <QtGui/QImage>

KyImageBlend::KyImageBlend(QObject* parent)
    : QObject(parent)
{
}

KyImageBlend::~KyImageBlend() = default;

QImage KyImageBlend::blendImage(const QVariant& dest, const QVariant& src) const
{
    QImage result;
    QImage source;
    if (!KyScriptArgument::image(dest, this, "KyImageBlend::blendImage", result)
        || !KyScriptArgument::image(src, this, "KyImageBlend::blendImage", source))
        return QImage();
    blendImage(result, source);
    return result;
}
