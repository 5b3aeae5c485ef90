#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyElement;
class KyProperty;

// A property added to or taken from an element's list. Each undo puts a held property back at its
// index, or takes the property at the index out and holds it; the element announces neither.
class KYCORE_EXPORT KyPropertyListUndoItem : public KyUndoItem
{
public:
    // held is the property already out of the list, which the item then owns, or null when the
    // property at index is in the list.
    KyPropertyListUndoItem(KyElement* element, KyProperty* held, int index);
    ~KyPropertyListUndoItem() override;

    void undo() override;
    int size() const override;

private:
    QPointer<KyElement> m_element;
    KyProperty* m_held;
    int m_index;
};
