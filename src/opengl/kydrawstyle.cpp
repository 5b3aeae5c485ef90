#include "opengl/kydrawstyle.h"

KyDrawStyle::KyDrawStyle(int shadeStyle) : m_shadeStyle(shadeStyle)
{
}

KyDrawStyle::~KyDrawStyle() = default;

KySceneShader* KyDrawStyle::shader() const
{
    return nullptr;
}
