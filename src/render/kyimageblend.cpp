#include "render/kyimageblend.h"

KyImageBlend::KyImageBlend(QObject* parent)
    : QObject(parent)
{
}

KyImageBlend::~KyImageBlend() = default;
