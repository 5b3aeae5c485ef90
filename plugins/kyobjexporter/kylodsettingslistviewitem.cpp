/*
 * Keeps one row of the level list and its three texts: the node's label, the level shown and the
 * level chosen. The chosen level starts equal to the mesh's active one, or -1 without a mesh, and
 * setChosen() rewrites the texts.
 */
#include "kylodsettingslistviewitem.h"

#include "elements/kyelement.h"
#include "shapes/kymrmmesh.h"

KyLodSettingsListViewItem::KyLodSettingsListViewItem(QTreeWidget* view, KyElement* node, KyMRMMesh* mesh)
    : QTreeWidgetItem(view)
    , m_node(node)
    , m_mesh(mesh)
    , m_current(mesh ? mesh->getActiveFacetSetId() : -1)
    , m_chosen(m_current)
{
    updateTexts();
}

void KyLodSettingsListViewItem::setChosen(int chosen)
{
    m_chosen = chosen;
    updateTexts();
}

void KyLodSettingsListViewItem::updateTexts()
{
    const QString blanks = QStringLiteral("  ");
    setText(0, (m_node ? m_node->getLabel() : QStringLiteral("(no node)")) + blanks);
    setText(1, (m_mesh ? m_mesh->getFacetSetName(m_current) : QStringLiteral("Base Mesh")) + blanks);
    setText(2, (m_mesh ? m_mesh->getFacetSetName(m_chosen) : QStringLiteral("(no LOD's)")) + blanks);
}
