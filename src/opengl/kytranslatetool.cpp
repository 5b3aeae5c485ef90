#include "opengl/kytranslatetool.h"

KyTranslateTool::KyTranslateTool() : KyTransformTool("Translate") {}

KyTranslateTool::~KyTranslateTool() = default;
