#include "opengl/kyrotatetool.h"

KyRotateTool::KyRotateTool() : KyTransformTool("Rotate") {}

KyRotateTool::~KyRotateTool() = default;
