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

struct KyNodeProperty::Private
{
    QPointer<KyNode> defaultNode;
    KyNodeKeyArray keys;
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
    // What a damaged key section leaves for finishLoad to report.
    unsigned int loadError = 0;
};

KyNodeProperty::KyNodeProperty() : d(kyPropertyNew<Private>()) {}

KyNodeProperty::KyNodeProperty(const QString& name, bool canAnimate, bool isUserProperty)
    : KyProperty(name, canAnimate, isUserProperty)
    , d(kyPropertyNew<Private>())
{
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
    if (!canAnimate())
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
// Keys, selection and deletion

int KyNodeProperty::getNumKeys() const
{
    return d->keys.count();
}

KyTime KyNodeProperty::getKeyTime(int i) const
{
    if (i < 0 || i >= d->keys.count()) {
        qWarning("Index out of range in KyNodeProperty::getKeyTime()");
        return 0;
    }
    return d->keys.getValues()[i].time;
}

bool KyNodeProperty::isKey(KyTime tm, int& index) const
{
    return d->keys.findKey(tm, index);
}

int KyNodeProperty::getKeyIndexRange(const KyTimeRange& range, int& start) const
{
    return d->keys.getIndexRange(range, start);
}

KyTimeRange KyNodeProperty::getKeyRange() const
{
    const int n = d->keys.count();
    if (!canAnimate() || n == 0)
        return KyTimeRange::wholeTimeLine();
    return KyTimeRange(d->keys.getValues()[0].time, d->keys.getValues()[n - 1].time);
}

KyTimeRange KyNodeProperty::getSelectedKeyRange() const
{
    if (!canAnimate())
        return KyTimeRange::wholeTimeLine();
    return kyTKeySelectedRange(d->keys.getValues(), d->keys.count());
}

int KyNodeProperty::getNumSelectedKeys() const
{
    return kyTKeyNumSelected(d->keys.getValues(), d->keys.count());
}

bool KyNodeProperty::isKeySelected(int i) const
{
    if (i < 0 || i >= d->keys.count()) {
        qWarning("Index out of range in KyNodeProperty::isKeySelected.");
        return false;
    }
    return d->keys.getValues()[i].isSelected();
}

void KyNodeProperty::selectKey(int i, bool onOff)
{
    if (i < 0 || i >= d->keys.count()) {
        qWarning("Index out of range in KyNodeProperty::selectKey.");
        return;
    }
    if (kyTKeySelect(d->keys.getValuesUnlocked(), i, 1, onOff) > 0)
        emit keySelectionChanged(KyTimeRange::wholeTimeLine());
}

int KyNodeProperty::selectKeys(const KyTimeRange& range, bool onOff)
{
    int start = 0;
    const int n = d->keys.getIndexRange(range, start);
    if (n <= 0)
        return 0;
    const int changed = kyTKeySelect(d->keys.getValuesUnlocked(), start, n, onOff);
    emit keySelectionChanged(range);
    return changed;
}

int KyNodeProperty::selectAllKeys(bool onOff)
{
    const int changed = kyTKeySelect(d->keys.getValuesUnlocked(), 0, d->keys.count(), onOff);
    emit keySelectionChanged(KyTimeRange::wholeTimeLine());
    return changed;
}

int KyNodeProperty::deleteKeys(int first, int last)
{
    if (isLocked())
        return 0;
    const int n = d->keys.count();
    if (first == 0 && last == n - 1) {
        deleteAllKeys();
        return n;
    }
    if (first < 0 || first >= n || last < 0 || last >= n) {
        qWarning("Index out of range in KyNodeProperty::deleteKeys.");
        return 0;
    }
    if (last < first) {
        qWarning("Invalid range in KyNodeProperty::deleteKeys.");
        return 0;
    }
    const KyTimeRange range = kyTKeyRunRange(d->keys.getValues(), n, first, last);
    d->state.pushSnapshot(this);
    d->keys.removeByIndex(first, last - first + 1);
    d->state.emitChangedRange(this, range);
    return last - first + 1;
}

int KyNodeProperty::deleteSelectedKeys()
{
    if (isLocked())
        return 0;
    d->state.pushSnapshot(this);
    KyTimeRange range;
    const int removed = kyTKeyDeleteSelected(d->keys, range);
    if (range.start <= range.end)
        d->state.emitChangedRange(this, range);
    return removed;
}

void KyNodeProperty::deleteAllKeys()
{
    if (isLocked() || d->keys.count() == 0)
        return;
    d->state.pushSnapshot(this);
    d->keys.clear();
    d->state.emitWholeChange(this);
}

// ---------------------------------------------------------------------------------------------
// Editing, copying and the clipboard

void KyNodeProperty::beginEdit()
{
    KyProperty::beginEdit();
    d->state.beginEdit(this);
}

void KyNodeProperty::finishEdit()
{
    KyProperty::finishEdit();
    d->state.finishEdit();
}

void KyNodeProperty::cancelEdit()
{
    KyProperty::cancelEdit();
    d->state.cancelEdit();
}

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
    d->loadError = 0;
}

void KyNodeProperty::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyNodePropertyDefaultSection:
        file->readPointer();
        break;
    case kyNodePropertyKeysSection: {
        int count = 0;
        if (const unsigned int result = file->readInt(count)) {
            d->loadError = result;
            return;
        }
        d->keys.clear();
        d->keyOfRecord.clear();
        if (count < 0) {
            d->loadError = KY_FILE_FORMAT_INVALID;
            return;
        }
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
                d->loadError = KY_SECTION_LENGTH_EXCEEDED;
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
    unsigned int result = KyProperty::finishLoad(file);
    if (result == 0)
        result = d->loadError;
    d->loadError = 0;
    return result;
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
