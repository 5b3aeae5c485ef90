#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyFloatProperty;

// The default value of a float property as it was when the item was made; undo exchanges it with
// the current one as it is, without the lock or the limits.
class KYCORE_EXPORT FloatPropertyDefValChangeUndoItem : public KyUndoItem
{
public:
    explicit FloatPropertyDefValChangeUndoItem(KyFloatProperty* prop);
    ~FloatPropertyDefValChangeUndoItem() override;

    void undo() override;
    int size() const override;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyFloatProperty> m_prop;
    float m_defaultValue;
};
