/*
 * Keeps a list of controllers it does not own. addController() turns away null and duplicates and
 * links the destroyed signal to removeDeletedController(), which takes the entry out;
 * removeAllControllers() cuts those links before it empties the list.
 */
#include "interface/kycontrollerwgt.h"

#include "base/kyerrorcodes.h"
#include "properties/kycontroller.h"

#include <new>

struct KyControllerWgt::Private
{
    QList<KyController*> controllers;
};

KyControllerWgt::KyControllerWgt(QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
}

KyControllerWgt::~KyControllerWgt() = default;

unsigned int KyControllerWgt::addController(KyController* ctrl)
{
    if (!ctrl) {
        qWarning("NULL pointer passed to KyControllerWgt::addController()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (d->controllers.contains(ctrl))
        return KY_ITEM_ALREADY_EXISTS;
    // The duplicate test above keeps this at one connection per controller.
    connect(ctrl, &QObject::destroyed, this, &KyControllerWgt::removeDeletedController);
    d->controllers.append(ctrl);
    return KY_NO_ERROR;
}

void KyControllerWgt::removeAllControllers()
{
    // Cuts every connection from the controller to this widget, including those a subclass made,
    // so a controller added again later is not connected twice.
    for (KyController* ctrl : std::as_const(d->controllers))
        ctrl->disconnect(this);
    d->controllers.clear();
}

void KyControllerWgt::resetControllers()
{
}

int KyControllerWgt::getNumControllers() const
{
    return int(d->controllers.size());
}

KyController* KyControllerWgt::getController(int i) const
{
    return i >= 0 && i < d->controllers.size() ? d->controllers.at(i) : nullptr;
}

QListIterator<KyController*> KyControllerWgt::getControllers() const
{
    // The iterator works on its own copy of the list, so a controller that leaves during the walk
    // does not disturb it.
    return QListIterator<KyController*>(d->controllers);
}

void KyControllerWgt::removeDeletedController(QObject* object)
{
    // The controller is already gone as a controller; only its address is compared.
    d->controllers.removeIf([object](KyController* ctrl) { return static_cast<QObject*>(ctrl) == object; });
}
