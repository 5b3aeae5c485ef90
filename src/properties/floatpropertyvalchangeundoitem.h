#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"
#include "properties/kyfloatkeyarray.h"

#include <QtCore/QPointer>

class KyFloatProperty;

// The whole curve of a float property, its default value and every key, as it was when the item
// was made; undo exchanges it with the current curve.
class KYCORE_EXPORT FloatPropertyValChangeUndoItem : public KyUndoItem
{
public:
    explicit FloatPropertyValChangeUndoItem(KyFloatProperty* prop);
    ~FloatPropertyValChangeUndoItem() override;

    void undo() override;
    int size() const override;

    const KyFloatProperty* getProperty() const;
    // Whether the property's curve is no longer the one saved: another default value, another
    // number of keys, or a key that differs in time, value, flags or curve parameters.
    bool differsFromProperty() const;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyFloatProperty> m_prop;
    float m_defaultValue;
    KyFloatKeyArray m_keys;
};
