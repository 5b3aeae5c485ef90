#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyNumericProperty;
class KyTexture;

// A change of a numeric property's map: the item keeps the map before it, holding a reference so
// the texture outlives the change, and swaps it with the current one.
class KYCORE_EXPORT NumericPropertyMapUndoItem : public KyUndoItem
{
public:
    NumericPropertyMapUndoItem(KyNumericProperty* prop, KyTexture* map);
    ~NumericPropertyMapUndoItem() override;

    void undo() override;
    int size() const override;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyNumericProperty> m_prop;
    KyTSharedPointer<KyTexture> m_map;
};
