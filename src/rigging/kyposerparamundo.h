#pragma once

#include "base/kyundoitem.h"

// An undo item of a joint parameter that can tell whether the parameter still has the values it
// keeps: an edit's snapshot is recorded only when it does not.
class KyPoserParamUndo : public KyUndoItem
{
public:
    virtual bool differs() const = 0;
};
