#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyFloatProperty;

// The limits of a float property and whether it clamped, as they were when the item was made.
class KYCORE_EXPORT FloatPropertyMaxMinUndoItem : public KyUndoItem
{
public:
    explicit FloatPropertyMaxMinUndoItem(KyFloatProperty* prop);
    ~FloatPropertyMaxMinUndoItem() override;

    void undo() override;
    int size() const override;

private:
    float m_maximum = 0.0f;
    float m_minimum = 0.0f;
    bool m_clamped = false;
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyFloatProperty> m_prop;
};
