#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "interface/kymaterialcollectionitem.h"

#include <QtCore/QString>

// The materials of one figure that share a label, in the order their slots brought them.
class KYCORE_EXPORT KyMaterialCollection
{
public:
    KyMaterialCollection() = default;
    explicit KyMaterialCollection(const QString& label);

    const QString& getLabel() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    int getNumItems() const { return m_items.count(); }
    const KyMaterialCollectionItem& getItem(int i) const { return m_items[i]; }
    // Counts one more use of a material already held, or appends it with the node of its slot.
    void addMaterial(KyMaterial* material, KyNode* node);

private:
    QString m_label;
    KyTArray<KyMaterialCollectionItem> m_items{8};
};
