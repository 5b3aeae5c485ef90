#pragma once

#include "base/kyundoitem.h"

class KyModifier;
class KyObject;

// A modifier added to or removed from an object's stack. The item holds the modifier while it is
// out of the stack, and deletes it when the step is discarded then.
class ModifierListUndoItem : public KyUndoItem
{
public:
    // modifier: null when the modifier is in the stack at index now.
    ModifierListUndoItem(KyObject* object, KyModifier* modifier, int index);
    ~ModifierListUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyObject* m_object;
    KyModifier* m_modifier;
    int m_index;
};
