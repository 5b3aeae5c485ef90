#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"
#include "properties/kyintkeyarray.h"

#include <QtCore/QPointer>

class KyIntProperty;

// The whole curve of an int property, its default value and every key, as it was when the item
// was made; undo exchanges it with the current curve.
class KYCORE_EXPORT IntPropertyValueUndoItem : public KyUndoItem
{
public:
    explicit IntPropertyValueUndoItem(KyIntProperty* prop);
    ~IntPropertyValueUndoItem() override;

    void undo() override;
    int size() const override;

    const KyIntProperty* getProperty() const;
    // Whether the property's curve is no longer the one saved: another default value, another
    // number of keys, or a key that differs in time, value or selection.
    bool differsFromProperty() const;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyIntProperty> m_prop;
    int m_defaultValue;
    KyIntKeyArray m_keys;
};
