#include "opengl/kyviewtool.h"

KyViewTool::KyViewTool(QObject* parent)
    : KyBase(parent)
{
}

KyViewTool::~KyViewTool() = default;
