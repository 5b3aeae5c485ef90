#include "render/kyimagelayer.h"

KyImageLayer::KyImageLayer(QObject* parent)
    : QObject(parent)
{
}

KyImageLayer::~KyImageLayer() = default;
