#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class KyProperty;

// A change of what a property shows of itself: its label, or its hidden or locked switch. The item
// keeps the state before the change and swaps it with the current one.
class KYCORE_EXPORT KyPropertyAttributeUndoItem : public KyUndoItem
{
public:
    enum Attribute { Label, Hidden, Locked };

    // Records the property's current state of the attribute.
    KyPropertyAttributeUndoItem(KyProperty* prop, Attribute attribute);
    ~KyPropertyAttributeUndoItem() override;

    void undo() override;
    int size() const override;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyProperty> m_prop;
    Attribute m_attribute;
    QString m_label;
    bool m_on = false;
};
