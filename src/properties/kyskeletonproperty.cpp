/*
 * Narrows a node property to skeletons by sending each setter through accept() before the base
 * class stores anything. Listeners to aboutToChange() therefore still see the old value. Loading
 * adds one legacy section, whose reference becomes the default value.
 */
#include "properties/kyskeletonproperty.h"

#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "properties/kytpropertyhelpers.h"

namespace {

// A default figure as older files keep it.
constexpr short kySkeletonPropertyLegacyDefaultSection = 48;

} // namespace

KySkeletonProperty::KySkeletonProperty() = default;

KySkeletonProperty::KySkeletonProperty(const QString& name, bool canAnimate, bool isUserProperty)
    : KyNodeProperty(name, canAnimate, isUserProperty)
{
}

KySkeletonProperty::~KySkeletonProperty() = default;

QString KySkeletonProperty::getWidgetClass() const
{
    return QStringLiteral("KySkeletonPropertyWgt");
}

bool KySkeletonProperty::accept(const KyNode* node)
{
    // Null passes, so a reference can be cleared. A refused node returns before the signal, so
    // listeners hear nothing of it. The signal is sent without comparing values, so setting the
    // same node again announces a change too.
    if (node && !node->inherits("KySkeleton"))
        return false;
    emit aboutToChange();
    return true;
}

void KySkeletonProperty::setDefaultValue(KyNode* node)
{
    if (accept(node))
        KyNodeProperty::setDefaultValue(node);
}

void KySkeletonProperty::setValue(KyTime tm, KyNode* node)
{
    if (accept(node))
        KyNodeProperty::setValue(tm, node);
}

void KySkeletonProperty::setValue(KyNode* node)
{
    if (accept(node))
        KyNodeProperty::setValue(node);
}

void KySkeletonProperty::setKeyValue(int i, KyNode* node)
{
    if (accept(node))
        KyNodeProperty::setKeyValue(i, node);
}

KySkeleton* KySkeletonProperty::getSkeletonValue() const
{
    return qobject_cast<KySkeleton*>(getValue());
}

void KySkeletonProperty::loadSection(KyInFile* file, short sectionId)
{
    // Reading only consumes the reference; its target comes later to setPointer() under the same
    // section id.
    if (sectionId == kySkeletonPropertyLegacyDefaultSection)
        file->readPointer();
    else
        KyNodeProperty::loadSection(file, sectionId);
}

void KySkeletonProperty::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    // Going through setDefaultValue() means that a default taken from an older file is announced
    // by aboutToChange() as well.
    if (sectionId == kySkeletonPropertyLegacyDefaultSection)
        setDefaultValue(kyPropertyCast<KySkeleton>(target, "KySkeleton"));
    else
        KyNodeProperty::setPointer(file, sectionId, pointerId, target);
}
