#pragma once

#include "opengl/kyviewtool.h"

// Selects the node under the mouse.
class KYCORE_EXPORT KyPickTool : public KyViewTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPickTool();
    ~KyPickTool() override;

protected:
    // For the tools built on this one, which give their own display name.
    explicit KyPickTool(const char* name);
};
