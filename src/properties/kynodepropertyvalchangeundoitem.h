#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"
#include "properties/kynodekeyarray.h"

#include <QtCore/QPointer>

class KyNode;
class KyNodeProperty;

// The whole curve of a node property, its default node and every key, as it was when the item
// was made; undo exchanges it with the current curve. The nodes are held weakly, so a node
// deleted meanwhile comes back as null.
class KYCORE_EXPORT KyNodePropertyValChangeUndoItem : public KyUndoItem
{
public:
    explicit KyNodePropertyValChangeUndoItem(KyNodeProperty* prop);
    ~KyNodePropertyValChangeUndoItem() override;

    void undo() override;
    int size() const override;

    const KyNodeProperty* getProperty() const;
    // Whether the property's curve is no longer the one saved: another default node, another
    // number of keys, or a key that differs in time, node or flags.
    bool differsFromProperty() const;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyNodeProperty> m_prop;
    QPointer<KyNode> m_defaultNode;
    KyNodeKeyArray m_keys;
};
