#include "opengl/kypickstyle.h"

KyPickStyle::KyPickStyle(int pickMode) : KyDrawStyle(PICK)
{
    setPickMode(pickMode);
}

KyPickStyle::~KyPickStyle() = default;
