#pragma once

#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "properties/kytpropertyhelpers.h"

// Pushes a snapshot item of a property's whole curve (an Item made from the property, with
// getProperty()), unless the step being recorded already ends with one of that property: undoing
// runs the items backwards, so that one restores everything a second one would. Adding many keys
// in one step thus keeps one snapshot instead of one per key.
template <class Item, class Property>
void kyTPushSnapshot(Property* prop)
{
    if (const KyUndoList* open = kyUndoStack->getOpenList()) {
        const int n = open->getNumItems();
        const auto* last = n > 0 ? dynamic_cast<const Item*>(open->getItem(n - 1)) : nullptr;
        if (last && last->getProperty() == prop)
            return;
    }
    kyUndoStack->push(kyPropertyNew<Item>(prop));
}
