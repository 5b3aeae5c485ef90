#include "opengl/kydrawstyle.h"

KyDrawStyle::KyDrawStyle(int shadeStyle) : m_shadeStyle(shadeStyle)
{
}

KyDrawStyle::~KyDrawStyle() = default;

int KyDrawStyle::shadeStyle() const
{
    return m_shadeStyle;
}
