#pragma once

#include "kysavefilterlistitem.h"

#include <memory>

class KyMaterial;

// A check-list row for a material, checked with all its properties below it. It points at the scene object and does not own it.
class KySaveFilterMaterialListItem : public KySaveFilterListItem
{
public:
    KySaveFilterMaterialListItem(QTreeWidget* parent, KyMaterial* material);
    KySaveFilterMaterialListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, KyMaterial* material);
    ~KySaveFilterMaterialListItem() override;

    KyMaterial* getMaterial() const;

private:
    void init();

    struct Private;
    std::unique_ptr<Private> d;
};
