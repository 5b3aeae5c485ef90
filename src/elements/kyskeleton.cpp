#include "elements/kyskeleton.h"

#include "properties/kyskeletonproperty.h"
#include "properties/kytpropertyhelpers.h"

struct KySkeleton::Private
{
    // One of the skeleton's properties, which the skeleton deletes.
    KySkeletonProperty* followControl = nullptr;
};

KySkeleton::KySkeleton() : d(kyPropertyNew<Private>())
{
    d->followControl = kyPropertyNew<KySkeletonProperty>(QStringLiteral("Fit to"), false, false);
    d->followControl->setLabel(tr("Fit to"));
    // A figure cannot follow itself.
    d->followControl->exclude(this);
    addPropertyToList(d->followControl);
}

KySkeleton::~KySkeleton() = default;

KySkeletonProperty* KySkeleton::getFollowControl() const
{
    return d->followControl;
}
