#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"

#include <QtWidgets/QTreeWidgetItem>

class KyMaterial;

// A material's row of the surfaces list. The row holds a reference on its material, so a material
// taken out of the scene while it is listed lives until the list is rebuilt.
class KYCORE_EXPORT KyMaterialListItem : public QTreeWidgetItem
{
public:
    enum : int { Type = 54243 };

    // The text is the material's label as it stands now.
    KyMaterialListItem(QTreeWidgetItem* parent, KyMaterial* material);
    KyMaterialListItem(QTreeWidgetItem* parent, KyMaterial* material, const QString& text);
    ~KyMaterialListItem() override;

    // Null when the row stands for an empty slot.
    KyMaterial* getMaterial() const;

private:
    KyTSharedPointer<KyMaterial> m_material;
};
