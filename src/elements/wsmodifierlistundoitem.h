#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

class KyWSModifier;

// A world-space modifier added to the scene or taken out of it; while it is out, the item owns it
// and deletes it when destroyed.
class KYCORE_EXPORT WSModifierListUndoItem : public KyUndoItem
{
public:
    WSModifierListUndoItem(KyWSModifier* modifier, bool inScene);
    ~WSModifierListUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyWSModifier* m_modifier;
    bool m_inScene;
};
