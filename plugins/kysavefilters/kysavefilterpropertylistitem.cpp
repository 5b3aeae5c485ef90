/*
 * Fills a property's row and keeps the property and its transform flag for later queries.
 * KySaveFilterSelection::fill() casts rows of type 0xA1004 to this class.
 */
#include "kysavefilterpropertylistitem.h"

#include "properties/kyproperty.h"

struct KySaveFilterPropertyListItem::Private
{
    KyProperty* property = nullptr;
    // Taken from the constructor's caller, not worked out from the property, so whoever builds the
    // row decides what counts as a transform.
    bool transform = false;
};

KySaveFilterPropertyListItem::KySaveFilterPropertyListItem(QTreeWidget* parent, KyProperty* property, bool isTransform)
    : KySaveFilterListItem(parent, QString(), 0xA1004, KySaveFilterListItem::Plain), d(std::make_unique<Private>())
{
    d->property = property;
    d->transform = isTransform;
    init();
}

KySaveFilterPropertyListItem::KySaveFilterPropertyListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, KyProperty* property, bool isTransform)
    : KySaveFilterListItem(parent, after, QString(), 0xA1004, KySaveFilterListItem::Plain), d(std::make_unique<Private>())
{
    d->property = property;
    d->transform = isTransform;
    init();
}

KySaveFilterPropertyListItem::~KySaveFilterPropertyListItem() = default;

void KySaveFilterPropertyListItem::init()
{
    const auto* property = d->property;
    // A null property leaves both columns empty; the transform flag is already stored by then and
    // still answers isTransform().
    if (!property)
        return;
    setText(0, property->getLabel());
    setText(1, property->objectName());
}

KyProperty* KySaveFilterPropertyListItem::getProperty() const
{
    return d->property;
}

bool KySaveFilterPropertyListItem::isTransform() const
{
    return d->transform;
}
