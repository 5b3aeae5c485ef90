#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"

class KyMaterial;
class KyNode;

// One material of a figure's label group: the material, how many slots under the label use this
// very material object, and the node whose slot brought it first (the figure or one of its bones).
// A value: copies share the material's reference.
class KYCORE_EXPORT KyMaterialCollectionItem
{
public:
    KyMaterialCollectionItem() = default;
    KyMaterialCollectionItem(KyMaterial* material, KyNode* node);

    KyMaterial* getMaterial() const { return m_material; }
    int getCount() const { return m_count; }
    void addUse() { ++m_count; }
    KyNode* getNode() const { return m_node; }

private:
    // Kept in the record itself rather than behind a private pointer: figures group thousands of
    // these in arrays that copy them by value.
    KyTSharedPointer<KyMaterial> m_material;
    int m_count = 1;
    KyNode* m_node = nullptr;
};
