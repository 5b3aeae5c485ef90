#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyElement;
class KyProperty;

// A property moved from one element to another. Each undo moves it back to the element it came
// from and swaps the two, so the next one moves it forth again; neither element announces it.
class KYCORE_EXPORT KyMovePropertyUndoItem : public KyUndoItem
{
public:
    KyMovePropertyUndoItem(KyElement* from, KyElement* to, KyProperty* prop);
    ~KyMovePropertyUndoItem() override;

    void undo() override;
    int size() const override;

private:
    QPointer<KyElement> m_from;
    QPointer<KyElement> m_to;
    QPointer<KyProperty> m_prop;
};
