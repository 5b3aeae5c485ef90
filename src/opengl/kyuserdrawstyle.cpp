#include "opengl/kyuserdrawstyle.h"

KyUserDrawStyle::KyUserDrawStyle(QObject* parent)
    : KyBase(parent)
{
}

KyUserDrawStyle::~KyUserDrawStyle() = default;
