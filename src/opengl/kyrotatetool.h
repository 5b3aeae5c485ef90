#pragma once

#include "opengl/kytransformtool.h"

// Turns the selected node.
class KYCORE_EXPORT KyRotateTool : public KyTransformTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyRotateTool();
    ~KyRotateTool() override;
};
