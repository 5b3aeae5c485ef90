#pragma once

#include "opengl/kytransformtool.h"

// Scales the selected node.
class KYCORE_EXPORT KyScaleTool : public KyTransformTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyScaleTool();
    ~KyScaleTool() override;
};
