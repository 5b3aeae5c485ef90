/*
 * Gives joint modifiers their Bend switch, keeping the undo stack, where there is one, locked from
 * its creation until it is in the property list.
 */
#include "rigging/kymodifier.h"

#include "base/kyundostack.h"
#include "properties/kyboolproperty.h"
#include "properties/kytpropertyhelpers.h"

KyModifier::KyModifier() = default;

KyModifier::~KyModifier() = default;

KyBoolProperty* KyModifier::addBendControl()
{
    if (kyUndoStack)
        kyUndoStack->lock();
    auto* bend = kyPropertyNew<KyBoolProperty>(QStringLiteral("Bend"), false, false, true);
    bend->setLabel(tr("Bend"));
    addPropertyToList(bend);
    if (kyUndoStack)
        kyUndoStack->unlock();
    return bend;
}
