#include "elements/kyelement.h"

#include "base/kyelementdata.h"
#include "base/kyerrorcodes.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyproperty.h"
#include "properties/kypropertygrouptree.h"
#include "properties/kytpropertyhelpers.h"

struct KyElement::Private
{
    QString label;
    // Each also a Qt child of the element, with the element as owner.
    QList<KyProperty*> properties;
    // Not owned.
    QList<KyElement*> children;
    KyElement* parent = nullptr;
    // Owned.
    QList<KyElementData*> dataItems;
    // Kept only while the element is at the top of its hierarchy.
    KyPropertyGroupTree* tree = nullptr;
};

namespace {

// One reference per persistent data item.
const short kyElementDataItemsSection = 0x13;

} // namespace

KyElement::KyElement(const QString& name) : d(std::make_unique<Private>())
{
    if (!name.isNull())
        setName(name.toUtf8().constData());
}

KyElement::~KyElement()
{
    // Elements below keep working as roots of their own; the parent forgets this one.
    const QList<KyElement*> children = d->children;
    d->children.clear();
    for (KyElement* child : children)
        child->setElementParent(nullptr, true);
    if (d->parent)
        d->parent->d->children.removeOne(this);
    delete d->tree;
    d->tree = nullptr;
    qDeleteAll(d->dataItems);
}

void KyElement::setName(const char* name)
{
    if (!name) {
        qWarning("NULL pointer passed to KyElement::setName()");
        return;
    }
    KyBase::setName(name);
    if (d->label.isEmpty())
        setLabel(QString::fromUtf8(name));
}

KyPropertyGroupTree* KyElement::defaultPropertyGroupTree()
{
    static KyPropertyGroupTree* const tree = kyPropertyNew<KyPropertyGroupTree>(nullptr);
    return tree;
}

unsigned int KyElement::setLabel(const QString& label)
{
    if (label.isEmpty()) {
        qWarning("Empty string passed to KyElement::setLabel()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const QString trimmed = label.trimmed();
    if (trimmed != d->label) {
        d->label = trimmed;
        emit labelChanged(trimmed);
    }
    return KY_NO_ERROR;
}

QString KyElement::getLabel() const
{
    return d->label;
}

void KyElement::addPropertyToList(KyProperty* prop)
{
    if (!prop || d->properties.contains(prop))
        return;
    d->properties.append(prop);
    prop->setOwner(this);
    prop->regroup(getPropertyGroups());
    prop->setParent(this);
}

unsigned int KyElement::removeProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL property passed to KyElement::removeProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (!d->properties.removeOne(prop))
        return KY_ITEM_DOES_NOT_EXIST;
    prop->setOwner(nullptr);
    prop->regroup(defaultPropertyGroupTree());
    prop->setParent(nullptr);
    return KY_NO_ERROR;
}

int KyElement::getNumProperties() const
{
    return int(d->properties.size());
}

KyProperty* KyElement::getProperty(long i) const
{
    if (i < 0 || i >= d->properties.size()) {
        qWarning("Index out of range in KyElement::getProperty()");
        return nullptr;
    }
    return d->properties.at(qsizetype(i));
}

KyProperty* KyElement::findProperty(const QString& name) const
{
    if (name.isEmpty()) {
        qWarning("Empty name passed to KyElement::findProperty()");
        return nullptr;
    }
    for (KyProperty* prop : std::as_const(d->properties)) {
        if (prop->objectName() == name)
            return prop;
    }
    return nullptr;
}

KyPropertyGroupTree* KyElement::getPropertyGroups()
{
    KyElement* root = this;
    while (root->d->parent)
        root = root->d->parent;
    if (!root->d->tree) {
        root->d->tree = kyPropertyNew<KyPropertyGroupTree>(root);
        connect(root->d->tree, &KyPropertyGroupTree::treeChanged, root, &KyElement::propertyTreeChanged);
    }
    return root->d->tree;
}

void KyElement::regroupProperties(KyPropertyGroupTree* tree)
{
    for (KyProperty* prop : std::as_const(d->properties))
        prop->regroup(tree);
    for (KyElement* child : std::as_const(d->children))
        child->regroupProperties(tree);
}

unsigned int KyElement::addDataItem(KyElementData* item)
{
    if (!item) {
        qWarning("NULL pointer passed to KyElement::addDataItem()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (item->getOwner())
        return item->getOwner() == this ? KY_NO_ERROR : KY_ILLEGAL_ARGUMENT;
    if (findDataItem(item->objectName()))
        return KY_NAME_NOT_UNIQUE;
    d->dataItems.append(item);
    item->setOwner(this);
    return KY_NO_ERROR;
}

KyElementData* KyElement::findDataItem(const QString& name) const
{
    return KyCustomData::findItem(d->dataItems, name);
}

void KyElement::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyElementDataItemsSection) {
        KyBase::loadSection(file, sectionId);
        return;
    }
    KyCustomData::readReferences(file);
}

void KyElement::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyElementDataItemsSection) {
        KyBase::setPointer(file, sectionId, pointerId, target);
        return;
    }
    if (target)
        addDataItem(static_cast<KyElementData*>(target->assertCast("KyElementData")));
}

void KyElement::save(KyOutFile* file) const
{
    KyBase::save(file);
    KyCustomData::saveReferences(file, kyElementDataItemsSection, d->dataItems);
}

int KyElement::getNumElementChildren() const
{
    return int(d->children.size());
}

KyElement* KyElement::getElementChild(int i) const
{
    if (i < 0 || i >= d->children.size()) {
        qWarning("Index out of range in KyElement::getElementChild()");
        return nullptr;
    }
    return d->children.at(i);
}

KyElement* KyElement::getElementParent() const
{
    return d->parent;
}

void KyElement::addElementChild(KyElement* child)
{
    if (!child) {
        qWarning("NULL pointer passed to KyElement::addElementChild()");
        return;
    }
    if (d->children.contains(child)) {
        qDebug("Element already a child in KyElement::addElementChild()");
        return;
    }
    // An element below itself would make every walk to the top endless.
    for (const KyElement* up = this; up; up = up->d->parent) {
        if (up == child) {
            qWarning("Element passed to KyElement::addElementChild() is this element or one above it");
            return;
        }
    }
    if (child->d->parent)
        child->d->parent->removeElementChild(child);
    d->children.append(child);
    child->setElementParent(this, true);
}

void KyElement::removeElementChild(KyElement* child)
{
    if (!child) {
        qWarning("NULL pointer passed to KyElement::removeElementChild()");
        return;
    }
    if (!d->children.removeOne(child)) {
        qDebug("Element not found in KyElement::removeElementChild()");
        return;
    }
    if (child->d->parent)
        child->setElementParent(nullptr, true);
}

void KyElement::setElementParent(KyElement* parent, bool regroup)
{
    if (parent == d->parent)
        return;
    d->parent = parent;
    if (regroup) {
        regroupProperties(getPropertyGroups());
        if (parent) {
            delete d->tree;
            d->tree = nullptr;
        }
    }
    emit parentChanged();
}
