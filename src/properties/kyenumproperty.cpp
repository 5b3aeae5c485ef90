/*
 * Keeps a list of item names beside an integer property and moves the integer's upper limit with
 * the list: the item count less one, or 0 for an empty list. Values read for a time, as default or
 * as key are clamped to the limits, and the string getters turn an index into its name. Saving
 * writes the base property first and the names after it in their own section; loading feeds the
 * names through addItem, which rebuilds the limits.
 */
#include "properties/kyenumproperty.h"

#include "base/kyundostack.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"

#include <algorithm>

namespace {

constexpr short kyEnumPropertyItemsSection = 80;

} // namespace

struct KyEnumProperty::Private
{
    QStringList items;
};

KyEnumProperty::KyEnumProperty() : d(kyPropertyNew<Private>())
{
    setUpLimits();
}

KyEnumProperty::KyEnumProperty(const QString& name, bool canAnimate, bool isUserProperty)
    : KyIntProperty(name, canAnimate, isUserProperty, 0)
    , d(kyPropertyNew<Private>())
{
    setUpLimits();
}

void KyEnumProperty::setUpLimits()
{
    // Part of making the property: nothing of it is recorded for undo.
    if (kyUndoStack)
        kyUndoStack->lock();
    // Both limits are 0 while there are no items; the list methods then move only the upper one.
    setMinMax(0, 0);
    setIsClamped(true);
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KyEnumProperty::~KyEnumProperty() = default;

QString KyEnumProperty::getWidgetClass() const
{
    return QStringLiteral("KyEnumPropertyWgt");
}

int KyEnumProperty::clampToItems(int value) const
{
    int min = 0;
    int max = 0;
    KyIntProperty::getMinMax(min, max);
    // With limits 0 and 2, a stored 7 reads as 2 and a stored -1 as 0.
    return std::min(std::max(value, min), max);
}

int KyEnumProperty::getValue(KyTime tm) const
{
    return clampToItems(KyIntProperty::getValue(tm));
}

int KyEnumProperty::getValue() const
{
    return KyIntProperty::getValue();
}

int KyEnumProperty::getDefaultValue() const
{
    return clampToItems(KyIntProperty::getDefaultValue());
}

int KyEnumProperty::getKeyValue(int index) const
{
    return clampToItems(KyIntProperty::getKeyValue(index));
}

bool KyEnumProperty::getMinMax(int& min, int& max) const
{
    KyIntProperty::getMinMax(min, max);
    return false;
}

int KyEnumProperty::addItem(const QString& item, int index)
{
    if (item.isEmpty())
        return -1;
    // A name already in the list is not added again: list, limits and signals stay as they are.
    const int present = int(d->items.indexOf(item));
    if (present >= 0)
        return present;
    const bool wasEmpty = d->items.isEmpty();
    const int count = int(d->items.size());
    // With three items, index 1 inserts, while -1, 3 or 9 append at position 3.
    const bool inserted = index >= 0 && index < count;
    if (inserted)
        d->items.insert(index, item);
    else
        d->items.append(item);
    setMax(int(d->items.size()) - 1);
    emit itemListChanged();
    // The first item gives the value a name it lacked, so the value counts as changed over the
    // whole timeline.
    if (wasEmpty) {
        emit currentValueChanged();
        emit valueChanged(KyTimeRange::wholeTimeLine());
    }
    return inserted ? index : int(d->items.size()) - 1;
}

bool KyEnumProperty::removeItem(int index)
{
    if (index < 0 || index >= d->items.size()) {
        qWarning("Index out of range in KyEnumProperty::removeItem()");
        return false;
    }
    d->items.removeAt(index);
    // Removing the only item would give a limit of -1, below the lower one, so 0 is kept. The
    // stored value is not touched here; clamping takes care of it on reading.
    setMax(std::max(0, int(d->items.size()) - 1));
    emit itemListChanged();
    return true;
}

void KyEnumProperty::removeAllItems()
{
    if (d->items.isEmpty())
        return;
    d->items.clear();
    setMax(0);
    emit itemListChanged();
}

bool KyEnumProperty::replaceItem(int index, const QString& item)
{
    if (index < 0 || index >= d->items.size()) {
        qWarning("Index out of range in KyEnumProperty::replaceItem()");
        return false;
    }
    if (item.isEmpty()) {
        qWarning("Empty item passed to KyEnumProperty::replaceItem()");
        return false;
    }
    // The number of items stays the same, so the limits need no update.
    d->items[index] = item;
    emit itemListChanged();
    return true;
}

int KyEnumProperty::getNumItems() const
{
    return int(d->items.size());
}

QString KyEnumProperty::getItem(int i) const
{
    if (i < 0 || i >= d->items.size()) {
        qWarning("Index out of range in KyEnumProperty::getItem()");
        return QString();
    }
    return d->items.at(i);
}

QString KyEnumProperty::getUniqueItemString(const QString& item) const
{
    if (!d->items.contains(item))
        return item;
    // With "Item" and "Item1" present the result is "Item2". The list is finite, so a free number
    // turns up.
    for (qint64 n = 1;; ++n) {
        const QString candidate = item + QString::number(n);
        if (!d->items.contains(candidate))
            return candidate;
    }
}

QString KyEnumProperty::getStringValue() const
{
    // In an empty list no index is valid and getItem would log a warning, so this case is answered
    // first.
    return d->items.isEmpty() ? QString() : getItem(getValue());
}

QString KyEnumProperty::getStringValue(KyTime tm) const
{
    return getItem(getValue(tm));
}

QString KyEnumProperty::getStringKeyValue(int i) const
{
    return getItem(getKeyValue(i));
}

QString KyEnumProperty::getStringDefaultValue() const
{
    return d->items.isEmpty() ? QString() : getItem(getDefaultValue());
}

void KyEnumProperty::save(KyOutFile* file) const
{
    KyIntProperty::save(file);
    if (d->items.isEmpty())
        return;
    file->startSection(kyEnumPropertyItemsSection);
    for (const QString& item : std::as_const(d->items))
        file->writeString(item);
    file->endSection();
}

void KyEnumProperty::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyEnumPropertyItemsSection) {
        KyIntProperty::loadSection(file, sectionId);
        return;
    }
    // The section holds no count, so names are read until its bytes run out or a read fails. Names
    // added before a failure stay.
    while (file->getSectionBytesLeft() > 0) {
        QString item;
        if (file->readString(item) != 0)
            break;
        addItem(item, -1);
    }
}
