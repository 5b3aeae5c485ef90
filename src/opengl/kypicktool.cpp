#include "opengl/kypicktool.h"

KyPickTool::KyPickTool() : KyPickTool("Node Selection") {}

KyPickTool::KyPickTool(const char* name)
{
    setName(name);
}

KyPickTool::~KyPickTool() = default;
