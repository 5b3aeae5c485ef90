#include "properties/kynodeproperty.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kynodekeyarray.h"
#include "properties/kynodepropertyclipboard.h"
#include "properties/kynodepropertykeychangeundoitem.h"
#include "properties/kynodepropertyvalchangeundoitem.h"
#include "properties/kytkeys.h"
#include "properties/kytkeyedstate.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QList>
#include <QtCore/QSet>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

enum : short {
    kyNodePropertyDefaultSection = 64,
    kyNodePropertyKeysSection = 65,
};

// A key record holds at least a local reference (kind, which, number), a time and the flags.
constexpr qint64 kyNodePropertyKeyRecordBytes = 2 + 2 + 4 + 4 + 2;

KyTime kyNodePropertySceneTime()
{
    return kyScene ? kyScene->getTime() : 0;
}

} // namespace

// What an evaluation reads comes first, side by side.
struct KyNodeProperty::Private
{
    // Whether the keys animate the property, kept beside them for the evaluation.
    bool animated = false;
    KyNodeKeyArray keys;
    QPointer<KyNode> defaultNode;
    KyTKeyedState<KyNodeProperty, KyNodePropertyValChangeUndoItem> state;
    QList<QPointer<KyNode>> excluded;
    // The nodes whose destruction the property hears of. Many properties may name one node, so
    // asking the node's connections whether this one is among them would cost a walk over all of
    // them for every key.
    QSet<const QObject*> watched;
    // The keys of the last key section read, by their position in the file: the references name
    // keys by that position, and the keys are put into time order as soon as they are read. -1
    // for a key that went because an earlier one had its time.
    std::vector<int> keyOfRecord;
};

namespace {

const KyTKeyRules kyNodePropertyKeyRules{
    {QtWarningMsg, "Index out of range in KyNodeProperty::getKeyTime()"},
    {QtWarningMsg, "Index out of range in KyNodeProperty::isKeySelected."},
    {QtWarningMsg, "Index out of range in KyNodeProperty::selectKey."},
    {QtWarningMsg, "Index out of range in KyNodeProperty::deleteKeys."},
    {QtWarningMsg, "Invalid range in KyNodeProperty::deleteKeys."},
    true,
    true,
};

// The key slots over the property's own keys and keyed state.
template <class Data>
auto kyNodePropertyKeySlots(const KyNodeProperty* prop, Data& d)
{
    return KyTKeySlots(prop, nullptr, d.keys, d.state, kyNodePropertyKeyRules);
}

} // namespace

KyNodeProperty::KyNodeProperty() : d(kyPropertyNew<Private>())
{
    evaluationChanged();
}

KyNodeProperty::KyNodeProperty(const QString& name, bool canAnimate, bool isUserProperty)
    : KyProperty(name, canAnimate, isUserProperty)
    , d(kyPropertyNew<Private>())
{
    evaluationChanged();
}

void KyNodeProperty::evaluationChanged()
{
    d->animated = canAnimate();
}

KyNodeProperty::~KyNodeProperty() = default;

// ---------------------------------------------------------------------------------------------
// Recording, watching and signals

void KyNodeProperty::watch(KyNode* node)
{
    if (!node || d->watched.contains(node))
        return;
    d->watched.insert(node);
    connect(node, &QObject::destroyed, this, &KyNodeProperty::nodeDestroyed);
}

void KyNodeProperty::watchAll()
{
    watch(d->defaultNode);
    const KyNodeKey* keys = d->keys.getValues();
    for (int i = 0; i < d->keys.count(); ++i)
        watch(keys[i].node);
}

void KyNodeProperty::nodeDestroyed()
{
    // A node made later at the same address is a node of its own.
    d->watched.remove(sender());
    // The weak references are already null; whatever showed the node shows the change.
    d->state.emitWholeChange(this);
}

const KyNodeKeyArray& KyNodeProperty::getKeyArray() const
{
    return d->keys;
}

void KyNodeProperty::exchangeCurve(QPointer<KyNode>& defaultNode, KyNodeKeyArray& keys)
{
    std::swap(defaultNode, d->defaultNode);
    const KyNodeKeyArray current = d->keys;
    d->keys = keys;
    keys = current;
    watchAll();
    d->state.emitWholeChange(this);
}

// ---------------------------------------------------------------------------------------------
// Values

KyNode* KyNodeProperty::getValue() const
{
    return getValue(kyNodePropertySceneTime());
}

KyNode* KyNodeProperty::getValue(KyTime tm) const
{
    const int n = d->keys.count();
    if (n == 0)
        return d->defaultNode.data();
    if (!d->animated)
        return d->keys.getValues()[0].node.data();
    return d->keys.getNodeAt(tm, d->defaultNode.data());
}

KyNode* KyNodeProperty::getDefaultValue() const
{
    return d->defaultNode.data();
}

KyNode* KyNodeProperty::getKeyValue(int i) const
{
    if (i < 0 || i >= d->keys.count()) {
        qWarning("Index out of range in KyNodeProperty::getKeyValue.");
        return nullptr;
    }
    return d->keys.getValues()[i].node.data();
}

void KyNodeProperty::setValue(KyNode* node)
{
    setValue(kyNodePropertySceneTime(), node);
}

void KyNodeProperty::setValue(KyTime tm, KyNode* node)
{
    if (isLocked())
        return;
    KyNodeKey key;
    key.node = node;
    if (canAnimate()) {
        int index = 0;
        if (d->keys.findKey(tm, index)) {
            setKeyValue(index, node);
            return;
        }
        d->state.pushSnapshot(this);
        key.time = tm;
        d->keys.insert(index, key);
        watch(node);
        d->state.emitChangedRange(this, kyTKeyChangedRange(d->keys.getValues(), d->keys.count(), index));
        return;
    }
    // The value of a property that cannot animate is one key at time 0.
    if (d->keys.count() == 0 && node == d->defaultNode)
        return;
    if (d->keys.count() > 0) {
        setKeyValue(0, node);
        return;
    }
    d->state.pushSnapshot(this);
    d->keys.append(key);
    watch(node);
    d->state.emitWholeChange(this);
}

void KyNodeProperty::setKeyValue(int i, KyNode* node)
{
    if (isLocked())
        return;
    if (i < 0 || i >= d->keys.count()) {
        qWarning("Index out of range in KyNodeProperty::setKeyValue()");
        return;
    }
    if (d->keys[i].node == node)
        return;
    if (d->state.canRecord())
        kyUndoStack->push(kyPropertyNew<KyNodePropertyKeyChangeUndoItem>(this, i));
    d->keys[i].node = node;
    watch(node);
    d->state.emitChangedRange(this, kyTKeyChangedRange(d->keys.getValues(), d->keys.count(), i));
}

void KyNodeProperty::setDefaultValue(KyNode* node)
{
    d->state.pushSnapshot(this);
    d->defaultNode = node;
    watch(node);
    const KyTime firstKey = d->keys.count() > 0 ? d->keys.getValues()[0].time : KyTimeRange::wholeEnd;
    d->state.emitChangedRange(this, KyTimeRange(KyTimeRange::wholeStart, firstKey));
}

void KyNodeProperty::exclude(const KyNode* node)
{
    if (!node) {
        qWarning("NULL node pointer passed to KyNodeProperty::exclude()");
        return;
    }
    if (!isExcluded(node))
        d->excluded.append(const_cast<KyNode*>(node));
}

bool KyNodeProperty::isExcluded(const KyNode* node) const
{
    return node && std::any_of(d->excluded.cbegin(), d->excluded.cend(),
                               [node](const QPointer<KyNode>& listed) { return listed == node; });
}

QString KyNodeProperty::getWidgetClass() const
{
    return QStringLiteral("KyNodePropertyWgt");
}

bool KyNodeProperty::isNumeric() const
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// Keys, selection, deletion and editing

KY_KEYED_PROPERTY_SLOTS(KyNodeProperty, kyNodePropertyKeySlots(this, *d))

// ---------------------------------------------------------------------------------------------
// Copying and the clipboard

void KyNodeProperty::copyFrom(KyProperty* src)
{
    // Copying a property onto itself would delete the keys it copies.
    if (!src || src == this || !src->inherits("KyNodeProperty") || isLocked())
        return;
    auto* source = static_cast<KyNodeProperty*>(src);
    deleteAllKeys();
    for (int i = 0; i < source->getNumKeys(); ++i)
        setValue(source->getKeyTime(i), source->getKeyValue(i));
}

KyPropertyClipboard* KyNodeProperty::copyToClipboard() const
{
    return kyPropertyNew<KyNodePropertyClipboard>(this);
}

// ---------------------------------------------------------------------------------------------
// File sections

void KyNodeProperty::save(KyOutFile* file) const
{
    KyProperty::save(file);
    file->writePointerSection(kyNodePropertyDefaultSection, d->defaultNode.data(), 0);
    file->startSection(kyNodePropertyKeysSection);
    const int n = d->keys.count();
    file->writeInt(n);
    const KyNodeKey* keys = d->keys.getValues();
    for (int i = 0; i < n; ++i) {
        file->writePointer(keys[i].node.data(), short(i));
        file->writeInt(keys[i].time);
        file->writeUShort(quint16(keys[i].flags));
    }
    file->endSection();
}

void KyNodeProperty::startLoad(const KyInFile* file)
{
    KyProperty::startLoad(file);
    d->state.startLoad();
}

void KyNodeProperty::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyNodePropertyDefaultSection:
        file->readPointer();
        break;
    case kyNodePropertyKeysSection: {
        int count = 0;
        if (!d->state.startKeyRead(file, count, d->keys, d->keyOfRecord))
            return;
        // The keys go into time order however the reading ends; a reference to a node of the
        // wrong class ends it with the cast's message.
        struct TimeOrder
        {
            KyNodeProperty* prop;
            ~TimeOrder() { prop->finishKeyRead(); }
        } timeOrder{this};
        d->keys.preSize(int(std::min<qint64>(count, file->getSectionBytesLeft() / kyNodePropertyKeyRecordBytes)));
        for (int i = 0; i < count; ++i) {
            if (file->getSectionBytesLeft() < kyNodePropertyKeyRecordBytes) {
                d->state.failLoad(KY_SECTION_LENGTH_EXCEEDED);
                break;
            }
            // The key is there before its reference, which may arrive at once.
            d->keys.append(KyNodeKey());
            d->keyOfRecord.push_back(i);
            file->readPointer();
            KyNodeKey& key = d->keys[i];
            file->readInt(key.time);
            quint16 flags = 0;
            file->readUShort(flags);
            key.flags = flags;
        }
        break;
    }
    default:
        KyProperty::loadSection(file, sectionId);
        break;
    }
}

void KyNodeProperty::finishKeyRead()
{
    // The search and the step values need strictly increasing times; of keys with one time the
    // first in the file stays.
    const int n = d->keys.count();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const KyNodeKey* keys = d->keys.getValues();
    std::stable_sort(order.begin(), order.end(), [keys](int a, int b) { return keys[a].time < keys[b].time; });
    KyNodeKeyArray sorted;
    sorted.preSize(n);
    for (int i = 0; i < n; ++i) {
        const int record = order[size_t(i)];
        if (sorted.count() > 0 && sorted.getValues()[sorted.count() - 1].time == keys[record].time) {
            d->keyOfRecord[size_t(record)] = -1;
            continue;
        }
        d->keyOfRecord[size_t(record)] = sorted.count();
        sorted.append(keys[record]);
    }
    d->keys = sorted;
}

unsigned int KyNodeProperty::finishLoad(const KyInFile* file)
{
    return d->state.finishLoad(KyProperty::finishLoad(file));
}

void KyNodeProperty::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyNodePropertyDefaultSection:
        d->defaultNode = kyPropertyCast<KyNode>(target, "KyNode");
        watch(d->defaultNode);
        break;
    case kyNodePropertyKeysSection: {
        const int record = pointerId;
        if (record < 0 || size_t(record) >= d->keyOfRecord.size()) {
            qWarning("Index out of range in KyNodeProperty::setPointer()");
            return;
        }
        KyNode* node = kyPropertyCast<KyNode>(target, "KyNode");
        const int index = d->keyOfRecord[size_t(record)];
        if (index < 0 || index >= d->keys.count())
            return;
        d->keys[index].node = node;
        watch(node);
        break;
    }
    default:
        KyProperty::setPointer(file, sectionId, pointerId, target);
        break;
    }
}
