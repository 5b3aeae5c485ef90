/*
 * Fills a morph's row and keeps the pointer for getMorph(). Type 0xA1005 tells
 * KySaveFilterSelection::fill() that the row may be cast to this class. The row is Plain, so its
 * check box takes no state from rows below it.
 */
#include "kysavefiltermorphlistitem.h"

#include "rigging/kymorph.h"
#include "properties/kyfloatproperty.h"

struct KySaveFilterMorphListItem::Private
{
    KyMorph* morph = nullptr;
};

KySaveFilterMorphListItem::KySaveFilterMorphListItem(QTreeWidget* parent, KyMorph* morph)
    : KySaveFilterListItem(parent, QString(), 0xA1005, KySaveFilterListItem::Plain), d(std::make_unique<Private>())
{
    d->morph = morph;
    init();
}

KySaveFilterMorphListItem::KySaveFilterMorphListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, KyMorph* morph)
    : KySaveFilterListItem(parent, after, QString(), 0xA1005, KySaveFilterListItem::Plain), d(std::make_unique<Private>())
{
    d->morph = morph;
    init();
}

KySaveFilterMorphListItem::~KySaveFilterMorphListItem() = default;

void KySaveFilterMorphListItem::init()
{
    const auto* morph = d->morph;
    if (!morph)
        return;
    // A morph without a value channel has no label to show, but still gets its name in the second
    // column.
    if (const KyFloatProperty* value = morph->getValueChannel())
        setText(0, value->getLabel());
    setText(1, morph->objectName());
}

KyMorph* KySaveFilterMorphListItem::getMorph() const
{
    return d->morph;
}
