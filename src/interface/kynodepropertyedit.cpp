/*
 * Treats a group of node properties as a single value: three functions read the group and one
 * writes it. The reading loops stop at the first property that settles the answer. The casts to
 * KyNodeProperty are unchecked, so an editor has to refuse other property types before it calls in
 * here.
 */
#include "interface/kynodepropertyedit.h"

#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "interface/kypropertywgt.h"
#include "properties/kynodeproperty.h"

namespace KyNodePropertyEdit {

KyNode* commonValue(const KyPropertyWgt& editor, bool& mixed)
{
    mixed = false;
    const auto* first = static_cast<const KyNodeProperty*>(editor.getFirstProperty());
    if (!first)
        return nullptr;
    KyNode* node = first->getValue();
    for (QListIterator<KyProperty*> it = editor.getProperties(); it.hasNext() && !mixed;)
        mixed = static_cast<const KyNodeProperty*>(it.next())->getValue() != node;
    return node;
}

bool allLocked(const KyPropertyWgt& editor)
{
    if (editor.getNumProperties() == 0)
        return false;
    for (QListIterator<KyProperty*> it = editor.getProperties(); it.hasNext();)
        if (!it.next()->isLocked())
            return false;
    return true;
}

bool excludes(const KyPropertyWgt& editor, const KyNode* node)
{
    for (QListIterator<KyProperty*> it = editor.getProperties(); it.hasNext();)
        if (static_cast<const KyNodeProperty*>(it.next())->isExcluded(node))
            return true;
    return false;
}

void setValue(const KyPropertyWgt& editor, KyNode* node, const QString& caption)
{
    {
        // The hold spans the writes to all properties, so accept() comes after the last one. The
        // inner scope ends the hold before the scene is redrawn.
        KyUndoStackHold hold;
        for (QListIterator<KyProperty*> it = editor.getProperties(); it.hasNext();)
            static_cast<KyNodeProperty*>(it.next())->setValue(node);
        hold.accept(caption);
    }
    if (kyScene)
        kyScene->update();
}

} // namespace KyNodePropertyEdit
