#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyNumericProperty;

// A change of a numeric property's clamping switch: the item keeps the state before it and swaps
// it with the current one.
class KYCORE_EXPORT NumericPropertyClampedUndoItem : public KyUndoItem
{
public:
    NumericPropertyClampedUndoItem(KyNumericProperty* prop, bool clamped);
    ~NumericPropertyClampedUndoItem() override;

    void undo() override;
    int size() const override;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyNumericProperty> m_prop;
    bool m_clamped;
};
