#pragma once

#include "opengl/kytransformtool.h"

// Moves the selected node.
class KYCORE_EXPORT KyTranslateTool : public KyTransformTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTranslateTool();
    ~KyTranslateTool() override;
};
