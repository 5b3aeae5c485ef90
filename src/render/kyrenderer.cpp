#include "render/kyrenderer.h"

KyRenderer::KyRenderer()
    : KyBase()
{
}

KyRenderer::~KyRenderer() = default;
