/*
 * Feeds one component of a multi controller to a numeric property: apply drops the incoming value
 * and returns that component at the given time. The multi controller is shared, not owned, and its
 * change signal is passed on as this controller's own. In a file the link is an index and a
 * pointer; loadSection reads both sections, and setPointer attaches the object the pointer stands
 * for.
 */
#include "properties/kycomponentcontroller.h"

#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kymulticontroller.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QPointer>

namespace {

// These ids are written to files, so changing one would stop saved controllers from loading. They
// must also differ from the ids the base class handles.
enum : short {
    kyComponentControllerIndexSection = 16,
    kyComponentControllerMultiSection = 17,
};

} // namespace

struct KyComponentController::Private
{
    int component = 0;
    // Guarded: a multi controller that goes away leaves the controller passing its input through
    // rather than reading freed memory.
    QPointer<KyMultiController> multi;
    // Kept so that attach can cut this one connection.
    QMetaObject::Connection follow;
};

KyComponentController::KyComponentController()
    : KyNumericController(ReplaceValue)
    , d(std::make_unique<Private>())
{
}

KyComponentController::KyComponentController(KyMultiController* multi, int component)
    : KyComponentController()
{
    d->component = component;
    attach(multi);
}

KyComponentController::~KyComponentController() = default;

int KyComponentController::getComponent() const
{
    return d->component;
}

KyMultiController* KyComponentController::getMultiController() const
{
    return d->multi.data();
}

void KyComponentController::attach(KyMultiController* multi)
{
    // Without this, a multi controller that has been replaced would go on announcing changes
    // through this one.
    disconnect(d->follow);
    d->multi = multi;
    if (multi)
        d->follow = connect(multi, &KyMultiController::currentValueChanged, this,
                            &KyController::currentValueChanged);
}

double KyComponentController::apply(double val, KyTime tm, bool)
{
    if (!d->multi)
        return val;
    return d->multi->getValue(d->component, tm);
}

// The component is not written back to the multi controller; the value returns unchanged.
double KyComponentController::applyInverse(double val, KyTime, bool)
{
    return val;
}

QString KyComponentController::description() const
{
    if (d->multi)
        return d->multi->description();
    return tr("Component Control");
}

QString KyComponentController::getWidgetClass() const
{
    return QString();
}

void KyComponentController::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyComponentControllerIndexSection: {
        // Read into a local, so a failed read, anything but 0 from readInt, keeps the present
        // component.
        int component = 0;
        if (file->readInt(component) == 0)
            d->component = component;
        break;
    }
    case kyComponentControllerMultiSection:
        // The object itself arrives in setPointer under the same section id.
        file->readPointer();
        break;
    default:
        KyNumericController::loadSection(file, sectionId);
        break;
    }
}

void KyComponentController::setPointer(const KyInFile* file, short sectionId, short pointerId,
                                       KyBase* target)
{
    if (sectionId != kyComponentControllerMultiSection) {
        KyNumericController::setPointer(file, sectionId, pointerId, target);
        return;
    }
    KyMultiController* multi = kyPropertyCast<KyMultiController>(target, "KyMultiController");
    // With no usable target the controller keeps the link it had.
    if (!multi) {
        qWarning("NULL pointer read from file in KyComponentController::setPointer()");
        return;
    }
    attach(multi);
}

void KyComponentController::save(KyOutFile* file) const
{
    KyNumericController::save(file);
    file->writeIntSection(kyComponentControllerIndexSection, d->component);
    // The pointer is null once the multi controller is gone, while the index is written either
    // way.
    file->writePointerSection(kyComponentControllerMultiSection, d->multi.data(), 0);
}
