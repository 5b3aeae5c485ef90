#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>
#include <QtCore/QtGlobal>

class KyFloatProperty;

// One key of a float property: its value, and how the curve leaves it (type and parameters), as
// they were when the item was made. Undo sets the value back through the property, so a clamped
// property clamps it again.
class KYCORE_EXPORT FloatPropertyKeyChangeUndoItem : public KyUndoItem
{
public:
    FloatPropertyKeyChangeUndoItem(KyFloatProperty* prop, int index);
    ~FloatPropertyKeyChangeUndoItem() override;

    void undo() override;
    int size() const override;

private:
    // Reads the key as it is now into the item.
    void take();

    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyFloatProperty> m_prop;
    int m_index;
    float m_value = 0.0f;
    quint16 m_typeBits = 0;
    float m_params[3] = {0.0f, 0.0f, 0.0f};
};
