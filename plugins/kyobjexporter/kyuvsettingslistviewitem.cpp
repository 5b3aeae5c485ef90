/*
 * Holds one node with its geometry and two UV set indexes, and turns them into the three column
 * texts. The texts are not computed on demand, so a change of index has to go through updateTexts,
 * as setChosen does.
 */
#include "kyuvsettingslistviewitem.h"

#include "elements/kyelement.h"
#include "shapes/kygeometry.h"
#include "shapes/kymap.h"
#include "shapes/kyvertexmap.h"

// Both indexes start at set 0, or at -1 when there is no geometry to index.
KyUvSettingsListViewItem::KyUvSettingsListViewItem(QTreeWidget* view, KyElement* node, KyGeometry* geometry)
    : QTreeWidgetItem(view)
    , m_node(node)
    , m_geometry(geometry)
    , m_current(geometry ? 0 : -1)
    , m_chosen(m_current)
{
    updateTexts();
}

void KyUvSettingsListViewItem::setChosen(int chosen)
{
    m_chosen = chosen;
    updateTexts();
}

void KyUvSettingsListViewItem::updateTexts()
{
    const QString blanks = QStringLiteral("  ");
    setText(0, (m_node ? m_node->getLabel() : QStringLiteral("(no node)")) + blanks);
    if (!m_geometry) {
        setText(1, QStringLiteral("Default UV Set") + blanks);
        setText(2, QStringLiteral("(no UV Set's)") + blanks);
        return;
    }
    // The number is a fallback for a set without a label: index 0 then reads "UV Set 0".
    QString scene = QStringLiteral("UV Set %1").arg(m_current);
    if (KyMap* uvs = m_geometry->getUVs(); uvs && !uvs->getLabel().isEmpty())
        scene = uvs->getLabel();
    QString exported = QStringLiteral("UV Set %1").arg(m_chosen);
    if (KyVertexMap* set = m_geometry->getUVSet(m_chosen); set && !set->getLabel().isEmpty())
        exported = set->getLabel();
    setText(1, scene + blanks);
    setText(2, exported + blanks);
}
