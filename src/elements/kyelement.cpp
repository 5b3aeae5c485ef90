#include "elements/kyelement.h"

#include "base/kyapp.h"
#include "base/kyelementdata.h"
#include "base/kyerrorcodes.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "elements/kyelementclipboard.h"
#include "elements/kyelementpropertydeleter.h"
#include "elements/kyelemloadscriptcontext.h"
#include "elements/kymovepropertyundoitem.h"
#include "elements/kypropertylistundoitem.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "general/kyscript.h"
#include "general/kyscriptargument.h"
#include "properties/kynumericexpressionengine.h"
#include "properties/kyproperty.h"
#include "properties/kyproperty_p.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QHash>

#include <algorithm>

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
    // Kept only while the element is at the top of its hierarchy; owned, also as Qt child.
    KyPropertyGroupTree* tree = nullptr;
    // At the top of a hierarchy: a property joined it while it had no tree. The tree is made
    // when first asked for, and at the latest when the element is saved.
    bool treeWanted = false;
    // Owned, also as Qt child.
    KyScript* loadScript = nullptr;

    // While a file hands over the properties of a long list: the index of the first property of
    // each name, so that every property read is matched without walking the list.
    QHash<QString, qsizetype> nameIndex;
    bool nameIndexed = false;

    void forgetNames()
    {
        if (nameIndexed) {
            nameIndex.clear();
            nameIndexed = false;
        }
    }

    // The top of the hierarchy, which holds the tree of all its elements.
    static KyElement* root(KyElement* element)
    {
        while (element->d->parent)
            element = element->d->parent;
        return element;
    }
};

namespace {

enum : short {
    kyElementLabelSection = 0x10,
    kyElementPropertiesSection = 0x11,
    kyElementTreeSection = 0x12,
    // One reference per persistent data item.
    kyElementDataItemsSection = 0x13,
    kyElementLoadScriptSection = 0x14,
    kyElementChildrenSection = 0x15,
};

// Files before this version saved no group tree worth keeping.
constexpr unsigned int kyElementGroupedVersion = 0x01001302;

// Counts the properties that joined a hierarchy without a tree, in the order they joined.
quint64 kyElementDeferredOrder = 0;

// From this length on, the properties a file hands over are matched by a table of names.
constexpr qsizetype kyElementIndexedLength = 32;

// Whether name is free, by taken; with makeUnique a taken name becomes the first free one of
// name2, name3, ...
template <typename Taken>
bool kyElementUniqueName(QString& name, bool makeUnique, const Taken& taken)
{
    if (!taken(name))
        return true;
    if (!makeUnique)
        return false;
    for (int n = 2;; ++n) {
        const QString candidate = name + QString::number(n);
        if (!taken(candidate)) {
            name = candidate;
            return true;
        }
    }
}

// What the script forms of the name checks answer: {isUnique, name}, the name as the check
// leaves it.
template <typename Check>
QVariantMap kyElementUniqueAnswer(const KyElement* element, const char* slot, const QVariant& name, const Check& check)
{
    QString result;
    if (!KyScriptArgument::text(name, element, slot, result))
        return QVariantMap();
    const bool unique = check(result);
    return {{QStringLiteral("isUnique"), unique}, {QStringLiteral("name"), result}};
}

// Regrouping follows from a change of the list, which the list's own undo item replays.
class KyElementUndoLock
{
public:
    KyElementUndoLock()
    {
        if (kyUndoStack)
            kyUndoStack->lock();
    }
    ~KyElementUndoLock()
    {
        if (kyUndoStack)
            kyUndoStack->unlock();
    }
    KyElementUndoLock(const KyElementUndoLock&) = delete;
    KyElementUndoLock& operator=(const KyElementUndoLock&) = delete;
};

bool kyElementRecording()
{
    return kyUndoStack && kyUndoStack->canPushItems();
}

} // namespace

KyElement::KyElement(const QString& name) : d(std::make_unique<Private>())
{
    // Scripts are handed elements that the model owns.
    KyScriptOwnership::keep(this);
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
    delete d->loadScript;
    d->loadScript = nullptr;
    delete d->tree;
    d->tree = nullptr;
    qDeleteAll(d->dataItems);
    d->dataItems.clear();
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

void KyElement::update() {}

// ---------------------------------------------------------------------------------------------
// Properties

void KyElement::attachProperty(KyProperty* prop, qsizetype index)
{
    d->forgetNames();
    d->properties.insert(std::clamp<qsizetype>(index, 0, d->properties.size()), prop);
    prop->setOwner(this);
    KyElement* root = Private::root(this);
    if (root->d->tree) {
        KyElementUndoLock lock;
        prop->regroup(root->d->tree);
    } else {
        // No tree yet: the property takes its place there once someone asks for it.
        root->d->treeWanted = true;
        prop->regroup(kyPropertyWaitingPlace());
        prop->d->deferredOrder = ++kyElementDeferredOrder;
    }
    prop->setParent(this);
    KyScriptOwnership::take(prop);
}

KyProperty* KyElement::detachProperty(qsizetype index)
{
    if (index < 0 || index >= d->properties.size())
        return nullptr;
    // A property that leaves before its place was made takes it first, as it had with the tree
    // at hand.
    if (d->properties.at(index)->d->deferred)
        getPropertyGroups();
    d->forgetNames();
    KyProperty* prop = d->properties.takeAt(index);
    prop->setOwner(nullptr);
    {
        KyElementUndoLock lock;
        prop->regroup(defaultPropertyGroupTree());
    }
    prop->setParent(nullptr);
    return prop;
}

void KyElement::addPropertyToList(KyProperty* prop)
{
    if (!prop || d->properties.contains(prop))
        return;
    attachProperty(prop, d->properties.size());
}

void KyElement::addPropertyToList(KyProperty* prop, const QString& path)
{
    if (!prop || d->properties.contains(prop))
        return;
    // A group named alone is made when the property takes its place in the tree to come; any
    // other path is read by a tree first, as setPath reads it.
    if (!Private::root(this)->d->tree && KyPropertyGroupTree::isTopGroupName(path))
        prop->waitForTree(path);
    else
        prop->setPath(path);
    attachProperty(prop, d->properties.size());
}

qsizetype KyElement::indexOfName(const QString& name) const
{
    for (qsizetype i = 0; i < d->properties.size(); ++i) {
        if (d->properties.at(i)->objectName() == name)
            return i;
    }
    return -1;
}

unsigned int KyElement::appendProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL property passed to KyElement::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (indexOfName(prop->objectName()) >= 0)
        return KY_NAME_NOT_UNIQUE;
    attachProperty(prop, d->properties.size());
    emit propertyAdded(prop);
    emit propertyListChanged();
    return KY_NO_ERROR;
}

unsigned int KyElement::addProperty(KyProperty* prop)
{
    // A property listed by another element would be listed twice and deleted by one of them.
    if (prop && prop->getOwner() && prop->getOwner() != this) {
        qWarning("Property of another element passed to KyElement::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const unsigned int result = appendProperty(prop);
    if (result == KY_NO_ERROR && kyElementRecording())
        kyUndoStack->push(kyPropertyNew<KyPropertyListUndoItem>(this, nullptr, getNumProperties() - 1));
    return result;
}

unsigned int KyElement::removeProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL property passed to KyElement::removeProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const qsizetype index = d->properties.indexOf(prop);
    if (index < 0)
        return KY_ITEM_DOES_NOT_EXIST;
    const bool recording = kyElementRecording();
    detachProperty(index);
    emit propertyRemoved(prop);
    emit propertyListChanged();
    if (recording)
        kyUndoStack->push(kyPropertyNew<KyPropertyListUndoItem>(this, prop, int(index)));
    else
        delete prop;
    return KY_NO_ERROR;
}

unsigned int KyElement::removeProperty(const QString& name)
{
    const qsizetype index = indexOfName(name);
    if (index < 0)
        return KY_ITEM_DOES_NOT_EXIST;
    return removeProperty(d->properties.at(index));
}

unsigned int KyElement::moveProperty(KyProperty* prop, KyElement* dest)
{
    if (!prop) {
        qWarning("NULL property passed to KyElement::moveProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (!prop->isUserProperty())
        return KY_ILLEGAL_ARGUMENT;
    if (!dest) {
        qWarning("NULL element passed to KyElement::moveProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const qsizetype index = d->properties.indexOf(prop);
    if (index < 0)
        return KY_ITEM_DOES_NOT_EXIST;
    const unsigned int result = dest->appendProperty(prop);
    if (result != KY_NO_ERROR)
        return result;
    if (kyElementRecording())
        kyUndoStack->push(kyPropertyNew<KyMovePropertyUndoItem>(this, dest, prop));
    // The destination has adopted it already.
    d->forgetNames();
    d->properties.removeAt(index);
    emit propertyRemoved(prop);
    emit propertyListChanged();
    return KY_NO_ERROR;
}

bool KyElement::transferProperty(KyProperty* prop, KyElement* dest)
{
    const qsizetype index = d->properties.indexOf(prop);
    if (index < 0 || dest->indexOfName(prop->objectName()) >= 0)
        return false;
    if (prop->d->deferred)
        getPropertyGroups();
    dest->attachProperty(prop, dest->d->properties.size());
    d->forgetNames();
    d->properties.removeAt(index);
    return true;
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

QObjectList KyElement::getPropertyList() const
{
    QObjectList list;
    list.reserve(d->properties.size());
    for (KyProperty* prop : std::as_const(d->properties))
        list.append(prop);
    return list;
}

QListIterator<KyProperty*> KyElement::propertyListIterator() const
{
    return QListIterator<KyProperty*>(d->properties);
}

bool KyElement::isPropertyNameUnique(QString& name, bool makeUnique) const
{
    if (name.isEmpty()) {
        qWarning("Empty name passed to KyElement::isPropertyNameUnique()");
        return false;
    }
    return kyElementUniqueName(name, makeUnique,
                               [this](const QString& candidate) { return indexOfName(candidate) >= 0; });
}

QVariantMap KyElement::isPropertyNameUnique(const QVariant& name, bool makeUnique) const
{
    return kyElementUniqueAnswer(this, "KyElement::isPropertyNameUnique", name,
                                 [&](QString& text) { return isPropertyNameUnique(text, makeUnique); });
}

KyProperty* KyElement::findProperty(const QString& name) const
{
    if (name.isEmpty()) {
        qWarning("Empty name passed to KyElement::findProperty()");
        return nullptr;
    }
    const qsizetype index = indexOfName(name);
    return index < 0 ? nullptr : d->properties.at(index);
}

KyProperty* KyElement::findPropertyByLabel(const QString& label) const
{
    if (label.isEmpty()) {
        qWarning("Empty name passed to KyElement::findPropertyByLabel()");
        return nullptr;
    }
    for (KyProperty* prop : std::as_const(d->properties)) {
        if (prop->getLabel() == label)
            return prop;
    }
    return nullptr;
}

void KyElement::clearAnimData(const KyTimeRange& range)
{
    for (KyProperty* prop : std::as_const(d->properties))
        prop->deleteKeys(range);
}

void KyElement::clearAllAnimData()
{
    for (KyProperty* prop : std::as_const(d->properties))
        prop->deleteAllKeys();
}

// ---------------------------------------------------------------------------------------------
// Group tree

KyPropertyGroupTree* KyElement::getPropertyGroups()
{
    KyElement* root = Private::root(this);
    if (!root->d->tree)
        root->takeTree(kyPropertyNew<KyPropertyGroupTree>(root));
    return root->d->tree;
}

void KyElement::takeTree(KyPropertyGroupTree* tree)
{
    KyPropertyGroupTree* old = d->tree;
    d->tree = tree;
    tree->setParent(this);
    connect(tree, &KyPropertyGroupTree::treeChanged, this, &KyElement::propertyTreeChanged);
    KyElementUndoLock lock;
    // The properties still in the old tree keep their places in the new one.
    if (old) {
        for (KyProperty* prop : std::as_const(d->properties)) {
            const KyPropertyGroup* group = prop->d->deferred ? nullptr : prop->getGroup();
            if (group && group->getTree() == old)
                prop->regroup(tree);
        }
    }
    // Those waiting for a tree of their hierarchy take their places in this one, in the order
    // they joined: the groups are made in the order they would have been with the tree at hand.
    if (!d->parent && d->treeWanted) {
        QList<KyProperty*> waiting;
        QList<KyElement*> below{this};
        while (!below.isEmpty()) {
            KyElement* element = below.takeLast();
            for (KyProperty* prop : std::as_const(element->d->properties)) {
                if (prop->d->deferred)
                    waiting.append(prop);
            }
            below.append(element->d->children);
        }
        std::sort(waiting.begin(), waiting.end(),
                  [](const KyProperty* a, const KyProperty* b) { return a->d->deferredOrder < b->d->deferredOrder; });
        for (KyProperty* prop : std::as_const(waiting))
            prop->regroup(tree);
    }
    delete old;
}

void KyElement::regroupProperties(KyPropertyGroupTree* tree)
{
    for (KyProperty* prop : std::as_const(d->properties))
        prop->regroup(tree);
    for (KyElement* child : std::as_const(d->children))
        child->regroupProperties(tree);
}

// ---------------------------------------------------------------------------------------------
// Data items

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
    KyScriptOwnership::take(item);
    return KY_NO_ERROR;
}

unsigned int KyElement::removeDataItem(KyElementData* item)
{
    if (!item || !d->dataItems.removeOne(item))
        return KY_ITEM_DOES_NOT_EXIST;
    item->setOwner(nullptr);
    return KY_NO_ERROR;
}

int KyElement::getNumDataItems() const
{
    return int(d->dataItems.size());
}

KyElementData* KyElement::getDataItem(long i) const
{
    return i < 0 || i >= d->dataItems.size() ? nullptr : d->dataItems.at(qsizetype(i));
}

QObjectList KyElement::getDataItemList() const
{
    QObjectList list;
    list.reserve(d->dataItems.size());
    for (KyElementData* item : std::as_const(d->dataItems))
        list.append(item);
    return list;
}

bool KyElement::isDataItemNameUnique(QString& name, bool makeUnique) const
{
    if (name.isEmpty()) {
        qWarning("Empty name passed to KyElement::isDataItemNameUnique()");
        return false;
    }
    return kyElementUniqueName(name, makeUnique,
                               [this](const QString& candidate) { return findDataItem(candidate) != nullptr; });
}

QVariantMap KyElement::isDataItemNameUnique(const QVariant& name, bool makeUnique) const
{
    return kyElementUniqueAnswer(this, "KyElement::isDataItemNameUnique", name,
                                 [&](QString& text) { return isDataItemNameUnique(text, makeUnique); });
}

KyElementData* KyElement::findDataItem(const QString& name) const
{
    return KyCustomData::findItem(d->dataItems, name);
}

// ---------------------------------------------------------------------------------------------
// Load script, copies

void KyElement::setLoadScript(KyScript* script)
{
    if (script == d->loadScript)
        return;
    delete d->loadScript;
    d->loadScript = script;
    if (!script)
        return;
    script->setParent(this);
    KyScriptOwnership::take(script);
    script->setContext(kyPropertyNew<KyElemLoadScriptContext>(this));
}

KyScript* KyElement::getLoadScript() const
{
    return d->loadScript;
}

void KyElement::runLoadScript()
{
    if (!d->loadScript)
        return;
    const QString code = d->loadScript->getCode();
    if (kyApp)
        kyApp->log(code);
    if (code.isEmpty())
        return;
    // Code that came inside a file runs where it reaches nothing but the language, Math and this
    // element, for a limited time, and leaves nothing behind for the next file's script.
    KyElemLoadScriptContext context(this);
    QString error;
    const bool ran = KyNumericExpressionEngine::createUnshared()->runScript(code, &context, error);
    if (!ran && kyApp)
        kyApp->log(QStringLiteral("Error executing script for element: %1").arg(d->label));
}

void KyElement::copyFrom(const KyElement* source)
{
    if (!source) {
        qWarning("NULL element passed to KyElement::copyFrom()");
        return;
    }
    for (KyProperty* prop : std::as_const(d->properties)) {
        const qsizetype index = source->indexOfName(prop->objectName());
        if (index >= 0)
            prop->copyFrom(source->d->properties.at(index));
    }
}

KyElementClipboard* KyElement::copyToClipboard() const
{
    auto* clipboard = new (std::nothrow) KyElementClipboard(this);
    if (!clipboard)
        throw QString(QStringLiteral("Out of Memory"));
    return clipboard;
}

// ---------------------------------------------------------------------------------------------
// File sections

void KyElement::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyElementPropertiesSection:
        d->forgetNames();
        while (file->readPointer() == 0) {
        }
        break;
    case kyElementLabelSection: {
        // As saved: neither trimmed nor announced.
        QString label;
        if (file->readString(label) == 0)
            d->label = label;
        break;
    }
    case kyElementTreeSection:
    case kyElementLoadScriptSection:
        file->readPointer();
        break;
    case kyElementChildrenSection:
        while (file->readPointer() == 0) {
        }
        break;
    case kyElementDataItemsSection:
        KyCustomData::readReferences(file);
        break;
    default:
        KyBase::loadSection(file, sectionId);
        break;
    }
}

void KyElement::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyElementPropertiesSection: {
        KyProperty* prop = kyPropertyCast<KyProperty>(target, "KyProperty");
        // A property that some element lists already, this one included, is not listed twice.
        if (!prop || prop->getOwner())
            return;
        // One that was displaced earlier in the file (from another element, or from this list
        // by one of its name) and is listed again is listed here instead of being deleted at
        // the end of the read under this list.
        KyElementPropertyDeleter::instance()->takeProperty(prop);
        const QString name = prop->objectName();
        qsizetype at = -1;
        if (d->nameIndexed || d->properties.size() >= kyElementIndexedLength) {
            if (!d->nameIndexed) {
                d->nameIndex.reserve(d->properties.size());
                // The first property of a name is the one found, as by a walk of the list.
                for (qsizetype i = d->properties.size() - 1; i >= 0; --i)
                    d->nameIndex[d->properties.at(i)->objectName()] = i;
                d->nameIndexed = true;
            }
            at = d->nameIndex.value(name, -1);
        } else {
            at = indexOfName(name);
        }
        prop->setOwner(this);
        if (at >= 0) {
            // The file's property takes the place of the one the constructor made; objects of the
            // file may still refer to that one until the whole file is read.
            KyProperty* old = d->properties.at(at);
            d->properties[at] = prop;
            old->setOwner(nullptr);
            old->setParent(nullptr);
            KyElementPropertyDeleter* deleter = KyElementPropertyDeleter::instance();
            deleter->addProperty(old);
            if (file) {
                connect(const_cast<KyInFile*>(file), &KyInFile::readFinished, deleter,
                        &KyElementPropertyDeleter::deleteProperties, Qt::UniqueConnection);
            }
        } else {
            d->properties.append(prop);
            if (d->nameIndexed)
                d->nameIndex.insert(name, d->properties.size() - 1);
        }
        prop->setParent(this);
        break;
    }
    case kyElementTreeSection: {
        // A tree that another element took already stays with it.
        KyPropertyGroupTree* tree = kyPropertyCast<KyPropertyGroupTree>(target, "KyPropertyGroupTree");
        if (tree && tree != d->tree && !tree->parent())
            takeTree(tree);
        break;
    }
    case kyElementLoadScriptSection: {
        KyScript* script = kyPropertyCast<KyScript>(target, "KyScript");
        if (!script || !script->parent() || script->parent() == this)
            setLoadScript(script);
        break;
    }
    case kyElementChildrenSection: {
        KyElement* child = kyPropertyCast<KyElement>(target, "KyElement");
        if (!child || d->children.contains(child))
            return;
        if (child->isAtOrAbove(this)) {
            qWarning("Element read as a child of itself or of an element below it in KyElement::setPointer()");
            return;
        }
        if (child->d->parent && child->d->parent != this)
            child->d->parent->d->children.removeOne(child);
        d->children.append(child);
        child->setElementParent(this, false);
        break;
    }
    case kyElementDataItemsSection:
        if (target)
            addDataItem(static_cast<KyElementData*>(target->assertCast("KyElementData")));
        break;
    default:
        KyBase::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KyElement::postLoadFile(const KyInFile* file)
{
    KyBase::postLoadFile(file);
    d->forgetNames();
    if (file && file->getVersion() < kyElementGroupedVersion) {
        KyPropertyGroupTree* tree = getPropertyGroups();
        for (KyProperty* prop : std::as_const(d->properties))
            prop->regroup(tree);
    }
    if (d->loadScript && file) {
        // Run once the reader has let go of the file's objects: a script that takes properties
        // out of the element deletes them, and the reader must not visit them after that.
        connect(const_cast<KyInFile*>(file), &KyInFile::readFinished, this, &KyElement::runLoadScript,
                Qt::SingleShotConnection);
    } else {
        runLoadScript();
    }
    if (file) {
        connect(const_cast<KyInFile*>(file), &KyInFile::readFinished, KyElementPropertyDeleter::instance(),
                &KyElementPropertyDeleter::deleteProperties, Qt::UniqueConnection);
    }
}

void KyElement::save(KyOutFile* file) const
{
    KyBase::save(file);
    file->startSection(kyElementPropertiesSection);
    short id = 0;
    for (const KyProperty* prop : std::as_const(d->properties))
        file->writePointer(prop, id++);
    file->endSection();
    file->writeStringSection(kyElementLabelSection, d->label);
    // The file holds the tree the element would have had, had anyone asked for it.
    if (!d->parent && !d->tree && d->treeWanted)
        const_cast<KyElement*>(this)->getPropertyGroups();
    file->writePointerSection(kyElementTreeSection, d->tree, 0);
    if (d->loadScript)
        file->writePointerSection(kyElementLoadScriptSection, d->loadScript, 0);
    if (!d->children.isEmpty()) {
        file->startSection(kyElementChildrenSection);
        for (const KyElement* child : std::as_const(d->children))
            file->writePointer(child, 0);
        file->endSection();
    }
    saveDataItems(file);
}

void KyElement::saveDataItems(KyOutFile* file) const
{
    KyCustomData::saveReferences(file, kyElementDataItemsSection, d->dataItems);
}

// ---------------------------------------------------------------------------------------------
// Element hierarchy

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

QListIterator<KyElement*> KyElement::elementChildIterator() const
{
    return QListIterator<KyElement*>(d->children);
}

KyElement* KyElement::getElementParent() const
{
    return d->parent;
}

bool KyElement::isAtOrAbove(const KyElement* element) const
{
    for (const KyElement* up = element; up; up = up->d->parent) {
        if (up == this)
            return true;
    }
    return false;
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
    if (child->isAtOrAbove(this)) {
        qWarning("Element passed to KyElement::addElementChild() is this element or one above it");
        return;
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
    // Properties waiting for the tree of the hierarchy they leave take their places there first,
    // as they had with the tree at hand.
    if (regroup) {
        const KyElement* root = Private::root(this);
        if (!root->d->tree && root->d->treeWanted)
            getPropertyGroups();
    }
    d->parent = parent;
    if (regroup) {
        regroupProperties(getPropertyGroups());
        if (parent) {
            delete d->tree;
            d->tree = nullptr;
        }
    }
    // Below another element, the element's own tree is its root's.
    if (parent)
        d->treeWanted = false;
    emit parentChanged();
}
