#pragma once

#include "opengl/kyviewtool.h"

// Selects the surface (material) under the mouse.
class KYCORE_EXPORT KyMaterialPickTool : public KyViewTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMaterialPickTool();
    ~KyMaterialPickTool() override;
};
