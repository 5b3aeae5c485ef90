/*
 * Turns the checked rows of a list into four lists of scene pointers and answers membership
 * questions about them. fill() sorts rows by their type number, and the has methods search the
 * lists by pointer identity. Since fill() appends, call clear() before it to start a new
 * selection.
 */
#include "kysavefilterselection.h"

#include "kysavefiltermateriallistitem.h"
#include "kysavefiltermorphlistitem.h"
#include "kysavefilternodelistitem.h"
#include "kysavefilterpropertylistitem.h"

#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "render/kymaterial.h"
#include "rigging/kymorph.h"

#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

void KySaveFilterSelection::clear()
{
    nodes.clear();
    properties.clear();
    morphs.clear();
    materials.clear();
}

void KySaveFilterSelection::fill(const QTreeWidget* list)
{
    // The iterator takes a non-const tree; the rows are just read here. It visits rows at all
    // depths, not just the top level.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->checkState(0) == Qt::Unchecked)
            continue;
        // The type number decides the cast, so it must match the class that passed it to its
        // constructor. Group rows fall to the default.
        switch (item->type()) {
        case 0xA1002:
            nodes.append(static_cast<KySaveFilterNodeListItem*>(item)->getNode());
            break;
        case 0xA1004:
            properties.append(static_cast<KySaveFilterPropertyListItem*>(item)->getProperty());
            break;
        case 0xA1005:
            morphs.append(static_cast<KySaveFilterMorphListItem*>(item)->getMorph());
            break;
        case 0xA1006:
            materials.append(KyTSharedPointer<KyMaterial>(static_cast<KySaveFilterMaterialListItem*>(item)->getMaterial()));
            break;
        default:
            break;
        }
    }
}

bool KySaveFilterSelection::hasNode(const KyNode* node) const
{
    return nodes.contains(const_cast<KyNode*>(node));
}

bool KySaveFilterSelection::hasProperty(const KyProperty* property) const
{
    return properties.contains(const_cast<KyProperty*>(property));
}

bool KySaveFilterSelection::hasMorph(const KyMorph* morph) const
{
    return morphs.contains(const_cast<KyMorph*>(morph));
}

bool KySaveFilterSelection::hasMaterial(const KyMaterial* material) const
{
    for (const KyTSharedPointer<KyMaterial>& held : materials) {
        if (held.getPointer() == material)
            return true;
    }
    return false;
}

// A node row is also on when just something below it is checked. A parent bone with one chosen
// property on a child bone is in nodes, yet returns false here unless it has a choice of its own.
bool KySaveFilterSelection::hasNodeWithChoices(const KyNode* node) const
{
    if (!hasNode(node))
        return false;
    for (int i = 0; i < node->getNumProperties(); ++i) {
        if (hasProperty(node->getProperty(i)))
            return true;
    }
    const KyObject* object = node->getObject();
    // The object test in the loop condition covers nodes that have no object.
    for (int i = 0; object && i < object->getNumModifiers(); ++i) {
        if (const auto* morph = qobject_cast<const KyMorph*>(object->getModifier(i)); morph && hasMorph(morph))
            return true;
    }
    return false;
}
