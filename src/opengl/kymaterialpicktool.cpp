#include "opengl/kymaterialpicktool.h"

KyMaterialPickTool::KyMaterialPickTool()
{
    setName("Surface Selection");
}

KyMaterialPickTool::~KyMaterialPickTool() = default;
