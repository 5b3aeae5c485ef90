#include "render/kyrenderoptions.h"

KyRenderOptions::KyRenderOptions(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("RenderOptions"));
}

KyRenderOptions::~KyRenderOptions() = default;
