#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyIntProperty;

// The limits of an int property as they were when the item was made; undo sets them back.
class KYCORE_EXPORT IntPropertyMaxMinUndoItem : public KyUndoItem
{
public:
    explicit IntPropertyMaxMinUndoItem(KyIntProperty* prop);
    ~IntPropertyMaxMinUndoItem() override;

    void undo() override;
    int size() const override;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyIntProperty> m_prop;
    int m_max = 0;
    int m_min = 0;
};
