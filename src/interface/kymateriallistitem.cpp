#include "interface/kymateriallistitem.h"

#include "render/kymaterial.h"

KyMaterialListItem::KyMaterialListItem(QTreeWidgetItem* parent, KyMaterial* material)
    : KyMaterialListItem(parent, material, material ? material->getLabel() : QString())
{
}

KyMaterialListItem::KyMaterialListItem(QTreeWidgetItem* parent, KyMaterial* material, const QString& text)
    : QTreeWidgetItem(parent, QStringList(text), Type)
    , m_material(material)
{
    // The narrow list clips long labels; the tip lets them be read whole.
    setToolTip(0, text);
}

KyMaterialListItem::~KyMaterialListItem() = default;

KyMaterial* KyMaterialListItem::getMaterial() const
{
    return m_material;
}
