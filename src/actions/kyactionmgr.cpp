#include "actions/kyactionmgr.h"

#include "base/kyclassfactory.h"

#include <QtCore/QDebug>

namespace {

QList<const KyClassFactory*>& kyActionMgrClasses()
{
    static QList<const KyClassFactory*> classes;
    return classes;
}

} // namespace

KyActionMgr::KyActionMgr(QObject* parent)
    : QObject(parent)
{
}

KyActionMgr::~KyActionMgr() = default;

void KyActionMgr::addClass(const KyClassFactory* factory)
{
    if (!factory || !factory->inherits("KyAction")) {
        qWarning("Attempted to add class factory of type %s to KyActionMgr",
                 factory ? factory->className() : "(null)");
        return;
    }
    kyActionMgrClasses().append(factory);
}

const QList<const KyClassFactory*>& KyActionMgr::getClasses()
{
    return kyActionMgrClasses();
}
