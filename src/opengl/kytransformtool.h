#pragma once

#include "opengl/kypicktool.h"

// The base of the tools that move, turn and scale the selected node by its handles; where the
// mouse is over no handle it selects like the pick tool.
class KYCORE_EXPORT KyTransformTool : public KyPickTool
{
    Q_OBJECT
public:
    ~KyTransformTool() override;

protected:
    explicit KyTransformTool(const char* name);
};
