#include "render/kyimagemanip.h"

KyImageManip::KyImageManip(QObject* parent)
    : QObject(parent)
{
}

KyImageManip::~KyImageManip() = default;
