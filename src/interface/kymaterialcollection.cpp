/*
 * Merges repeated materials by comparing pointers in a linear search: adding A, B, A leaves two
 * items counted 2 and 1.
 */
#include "interface/kymaterialcollection.h"

#include "render/kymaterial.h"

KyMaterialCollection::KyMaterialCollection(const QString& label)
    : m_label(label)
{
}

void KyMaterialCollection::addMaterial(KyMaterial* material, KyNode* node)
{
    for (int i = 0; i < m_items.count(); ++i) {
        if (m_items[i].getMaterial() == material) {
            m_items[i].addUse();
            return;
        }
    }
    m_items.append(KyMaterialCollectionItem(material, node));
}
