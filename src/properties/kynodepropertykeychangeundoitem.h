#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyNode;
class KyNodeProperty;

// The node of one key of a node property as it was when the item was made; undo sets it back
// through the property.
class KYCORE_EXPORT KyNodePropertyKeyChangeUndoItem : public KyUndoItem
{
public:
    KyNodePropertyKeyChangeUndoItem(KyNodeProperty* prop, int index);
    ~KyNodePropertyKeyChangeUndoItem() override;

    void undo() override;
    int size() const override;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyNodeProperty> m_prop;
    int m_index;
    QPointer<KyNode> m_node;
};
