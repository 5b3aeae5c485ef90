/*
 * Fills a material's row with its label and object name and keeps the pointer for getMaterial().
 * Type 0xA1006 is what KySaveFilterSelection::fill() tests before casting a row back to this
 * class, so number and class must stay paired.
 */
#include "kysavefiltermateriallistitem.h"

#include "render/kymaterial.h"

struct KySaveFilterMaterialListItem::Private
{
    KyMaterial* material = nullptr;
};

KySaveFilterMaterialListItem::KySaveFilterMaterialListItem(QTreeWidget* parent, KyMaterial* material)
    : KySaveFilterListItem(parent, QString(), 0xA1006, KySaveFilterListItem::Controller), d(std::make_unique<Private>())
{
    d->material = material;
    init();
}

KySaveFilterMaterialListItem::KySaveFilterMaterialListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, KyMaterial* material)
    : KySaveFilterListItem(parent, after, QString(), 0xA1006, KySaveFilterListItem::Controller), d(std::make_unique<Private>())
{
    d->material = material;
    init();
}

KySaveFilterMaterialListItem::~KySaveFilterMaterialListItem() = default;

void KySaveFilterMaterialListItem::init()
{
    const auto* material = d->material;
    // With a null material the row still exists, with both columns left empty, and getMaterial()
    // returns null.
    if (!material)
        return;
    setText(0, material->getLabel());
    setText(1, material->objectName());
}

KyMaterial* KySaveFilterMaterialListItem::getMaterial() const
{
    return d->material;
}
