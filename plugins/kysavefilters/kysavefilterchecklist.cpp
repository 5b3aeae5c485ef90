/*
 * Builds the tree of checkable rows for nodes and materials, and the popup menu that checks or
 * unchecks those rows in bulk. A node or material gets a row with a "Properties" row under it, and
 * property paths are turned into nested group rows below that. Nodes also get rows for their
 * morphs, and figures get rows for their children. The menu half works on the finished tree alone:
 * it tells rows apart by their type number and text, so it depends on what the building half put
 * there.
 */
#include "kysavefilterchecklist.h"

#include "kysavefilterlistitem.h"
#include "kysavefiltermateriallistitem.h"
#include "kysavefiltermorphlistitem.h"
#include "kysavefilternodelistitem.h"
#include "kysavefilterpropertygrouplistitem.h"
#include "kysavefilterpropertylistitem.h"

#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyimageproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "render/kymaterial.h"
#include "rigging/kymorph.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace {

// The helpers here are free functions without a tr() of their own, so the translation context is
// named explicitly.
QString kyCheckListTr(const char* text)
{
    return QCoreApplication::translate("KySaveFilterCheckList", text);
}

// Group rows by path, found among the rows made for the same element (the last match wins).
class KyGroupFinder
{
public:
    explicit KyGroupFinder(QTreeWidgetItem* root) : m_root(root) {}

    // Walks the path one part at a time and makes the group rows that are missing. For "/Pose/Arm"
    // the leading slash goes, "Pose" is found or made under the root, then "Arm" is looked up and,
    // if new, made under "Pose". An empty path or "/" returns the root itself, so such entries sit
    // directly under it.
    QTreeWidgetItem* find(const QString& path)
    {
        QString rest = path;
        if (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        QTreeWidgetItem* parent = m_root;
        while (!rest.isEmpty()) {
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            const QString head = slash < 0 ? rest : rest.left(slash);
            rest = slash < 0 ? QString() : rest.mid(slash + 1);
            QTreeWidgetItem* found = nullptr;
            // The comparison is by label alone, over the groups this finder has made at any depth;
            // the loop has no break, so a later group replaces an earlier match.
            for (QTreeWidgetItem* group : m_groups) {
                if (group->text(0) == head)
                    found = group;
            }
            if (!found) {
                found = new KySaveFilterPropertyGroupListItem(parent, lastChild(parent), head);
                m_groups.append(found);
            }
            parent = found;
        }
        return parent;
    }

    // Gives the row after which a new one is placed, which keeps rows in the order they are added;
    // null when the parent has no children yet.
    static QTreeWidgetItem* lastChild(QTreeWidgetItem* parent)
    {
        return parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr;
    }

private:
    QTreeWidgetItem* m_root;
    QList<QTreeWidgetItem*> m_groups;
};

// Compares by identity with the node's own ten transform controls, not by name. A control may be
// null, and a null one never matches.
bool kyIsTransform(const KyNode* node, const KyProperty* property)
{
    const KyProperty* controls[] = {node->getXPosControl(), node->getYPosControl(), node->getZPosControl(),
                                    node->getXRotControl(), node->getYRotControl(), node->getZRotControl(),
                                    node->getXScaleControl(), node->getYScaleControl(), node->getZScaleControl(),
                                    node->getScaleControl()};
    for (const KyProperty* control : controls) {
        if (control && control == property)
            return true;
    }
    return false;
}

bool kyIsModified(const QTreeWidgetItem* item)
{
    const KyProperty* property = nullptr;
    if (item->type() == 0xA1004)
        property = static_cast<const KySaveFilterPropertyListItem*>(item)->getProperty();
    else if (item->type() == 0xA1005)
        property = static_cast<const KySaveFilterMorphListItem*>(item)->getMorph()->getValueChannel();
    if (const auto* real = qobject_cast<const KyFloatProperty*>(property))
        return real->getRawValue() != real->getDefaultValue();
    if (const auto* integer = qobject_cast<const KyIntProperty*>(property))
        return integer->getRawValue() != integer->getDefaultValue();
    return false;
}

} // namespace

QTreeWidget* KySaveFilterCheckList::makeListView(QWidget* parent, const QString& objectName, const QStringList& extraColumns)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setHeaderLabels(QStringList{kyCheckListTr("Label"), kyCheckListTr("Name")} + extraColumns);
    list->setAllColumnsShowFocus(true);
    list->setRootIsDecorated(true);
    // Sorting stays off so that rows keep their insertion order.
    list->setSortingEnabled(false);
    return list;
}

// Only a node that has a skeleton, or is one, gets its children listed; for any other node the row
// holds just its own entries. The returned row belongs to the list.
QTreeWidgetItem* KySaveFilterCheckList::addNode(QTreeWidget* list, KyNode* node)
{
    auto* item = new KySaveFilterNodeListItem(list, node);
    addEntries(item, node);
    if (node->getSkeleton() || node->inherits("KySkeleton"))
        addChildren(item, node, false);
    return item;
}

// One finder serves both loops, so a morph whose path equals that of a property lands in the same
// group. A new finder for each call keeps the groups of different nodes apart.
void KySaveFilterCheckList::addEntries(QTreeWidgetItem* nodeItem, KyNode* node)
{
    auto* properties = new KySaveFilterListItem(nodeItem, KyGroupFinder::lastChild(nodeItem), kyCheckListTr("Properties"));
    KyGroupFinder groups(properties);
    for (int i = 0; i < node->getNumProperties(); ++i) {
        KyProperty* property = node->getProperty(i);
        // Numeric and image properties are kept; numeric node properties are ruled out first,
        // whatever the later tests say.
        if (!property || property->isHidden() || qobject_cast<KyNumericNodeProperty*>(property)
            || !(qobject_cast<KyNumericProperty*>(property) || qobject_cast<KyImageProperty*>(property)))
            continue;
        QTreeWidgetItem* group = groups.find(property->getPath());
        new KySaveFilterPropertyListItem(group, KyGroupFinder::lastChild(group), property, kyIsTransform(node, property));
    }
    const KyObject* object = node->getObject();
    // A node without an object skips this loop. Morphs are filed under the path of their value
    // channel, so one without a channel has no place and is left out.
    for (int i = 0; object && i < object->getNumModifiers(); ++i) {
        auto* morph = qobject_cast<KyMorph*>(object->getModifier(i));
        if (!morph || !morph->getValueChannel() || morph->getValueChannel()->isHidden())
            continue;
        QTreeWidgetItem* group = groups.find(morph->getValueChannel()->getPath());
        new KySaveFilterMorphListItem(group, KyGroupFinder::lastChild(group), morph);
    }
}

// The first level below a figure takes every child, but recursion goes on through bones only and
// then accepts nothing but bones. A prop parented directly to the figure is therefore listed,
// while a prop parented to a hand bone is not.
void KySaveFilterCheckList::addChildren(QTreeWidgetItem* parentItem, KyNode* node, bool bonesOnly)
{
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        KyNode* child = node->getNodeChild(i);
        if (!child || (bonesOnly && !qobject_cast<KyBone*>(child)))
            continue;
        auto* item = new KySaveFilterNodeListItem(parentItem, KyGroupFinder::lastChild(parentItem), child);
        addEntries(item, child);
        if (qobject_cast<KyBone*>(child))
            addChildren(item, child, true);
    }
}

// Unlike for nodes, every property that is not hidden is listed, whatever its class, and none is
// marked as a transform. Materials selected in the scene start out checked.
void KySaveFilterCheckList::addMaterials(QTreeWidget* list, const QList<KyMaterial*>& materials)
{
    for (KyMaterial* material : materials) {
        auto* item = new KySaveFilterMaterialListItem(list, material);
        auto* properties = new KySaveFilterListItem(item, kyCheckListTr("Properties"));
        KyGroupFinder groups(properties);
        for (int i = 0; i < material->getNumProperties(); ++i) {
            KyProperty* property = material->getProperty(i);
            if (!property || property->isHidden())
                continue;
            QTreeWidgetItem* group = groups.find(property->getPath());
            new KySaveFilterPropertyListItem(group, KyGroupFinder::lastChild(group), property, false);
        }
        if (material->isSelected())
            item->setCheckState(0, Qt::Checked);
    }
}

// Each action carries its id as data, which is how the choice is recognised later without relying
// on the translated text. Entries with a null text become separators.
QMenu* KySaveFilterCheckList::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const struct { int id; const char* text; } entries[] = {
        {SelectAllChannels, "Select All Channels"}, {DeselectAllChannels, "Deselect All Channels"}, {0, nullptr},
        {SelectAllMorphs, "Select All Morphs"}, {DeselectAllMorphs, "Deselect All Morphs"}, {0, nullptr},
        {SelectAllTransforms, "Select All Transforms"}, {DeselectAllTransforms, "Deselect All Transforms"}, {0, nullptr},
        {SelectAllModified, "Select All Modified"}, {DeselectAllModified, "Deselect All Modified"},
    };
    for (const auto& entry : entries) {
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        menu->addAction(kyCheckListTr(entry.text))->setData(entry.id);
    }
    return menu;
}

// Opens the menu at the button's lower left corner and blocks until it closes; exec() gives null
// when it is dismissed, and the list then stays as it was. The chosen action belongs to the menu,
// so its id is read before the menu is deleted.
void KySaveFilterCheckList::runMenu(QWidget* parent, const QWidget* button, QTreeWidget* list)
{
    QMenu* menu = makeMenu(parent);
    if (QAction* chosen = menu->exec(button->mapToGlobal(QPoint(0, button->height()))))
        applyMenu(list, chosen->data().toInt());
    delete menu;
}

// The id fixes both the new state and which rows receive it. Rows outside the chosen kind are not
// set here, so "Deselect All Modified" unchecks modified rows without checking the others. An
// unknown id touches nothing.
void KySaveFilterCheckList::applyMenu(QTreeWidget* list, int id)
{
    const bool on = id == SelectAllChannels || id == SelectAllMorphs || id == SelectAllTransforms || id == SelectAllModified;
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        QTreeWidgetItem* item = *it;
        bool touch = false;
        switch (id) {
        case SelectAllChannels:
        case DeselectAllChannels:
            touch = true;
            break;
        case SelectAllMorphs:
        case DeselectAllMorphs:
            // Besides the morph rows themselves, a row of type 0xA1003 is included when its label
            // is exactly "Morph" or "Morphs".
            touch = item->type() == 0xA1005
                || (item->type() == 0xA1003 && (item->text(0) == QLatin1String("Morph") || item->text(0) == QLatin1String("Morphs")));
            break;
        case SelectAllTransforms:
        case DeselectAllTransforms:
            touch = item->type() == 0xA1004 && static_cast<KySaveFilterPropertyListItem*>(item)->isTransform();
            break;
        case SelectAllModified:
        case DeselectAllModified:
            touch = kyIsModified(item);
            break;
        default:
            break;
        }
        if (touch)
            item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}
