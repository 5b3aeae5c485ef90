#include "opengl/kyscaletool.h"

KyScaleTool::KyScaleTool() : KyTransformTool("Scale") {}

KyScaleTool::~KyScaleTool() = default;
