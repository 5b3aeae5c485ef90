/*
 * Starts an item at one use; the node is not owned.
 */
#include "interface/kymaterialcollectionitem.h"

#include "render/kymaterial.h"

KyMaterialCollectionItem::KyMaterialCollectionItem(KyMaterial* material, KyNode* node)
    : m_material(material)
    , m_node(node)
{
}
