#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyNode;
class KyNumericNodeProperty;

// The node a numeric-node property was bound to when the item was made; undo binds it again.
class KYCORE_EXPORT KyNumericNodeUndo : public KyUndoItem
{
public:
    explicit KyNumericNodeUndo(KyNumericNodeProperty* prop);
    ~KyNumericNodeUndo() override;

    void undo() override;
    int size() const override;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyNumericNodeProperty> m_prop;
    // Weak: a node deleted meanwhile is bound back as null.
    QPointer<KyNode> m_node;
};
