#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyIntProperty;

// The value of one key of an int property as it was stored when the item was made; undo sets it
// back through the property, so a clamped property clamps it again.
class KYCORE_EXPORT IntPropertyKeyChangeUndoItem : public KyUndoItem
{
public:
    IntPropertyKeyChangeUndoItem(KyIntProperty* prop, int index);
    ~IntPropertyKeyChangeUndoItem() override;

    void undo() override;
    int size() const override;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyIntProperty> m_prop;
    int m_index;
    int m_value;
};
