#include "opengl/kytransformtool.h"

KyTransformTool::KyTransformTool(const char* name) : KyPickTool(name) {}

KyTransformTool::~KyTransformTool() = default;
