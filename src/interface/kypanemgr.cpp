#include "interface/kypanemgr.h"

#include "base/kyclassfactory.h"

#include <QtCore/QDebug>

#include <cstring>

namespace {

QList<const KyClassFactory*>& kyPaneMgrClasses()
{
    static QList<const KyClassFactory*> classes;
    return classes;
}

} // namespace

KyPaneMgr::KyPaneMgr(QObject* parent)
    : QObject(parent)
{
}

KyPaneMgr::~KyPaneMgr() = default;

void KyPaneMgr::addClass(const KyClassFactory* factory)
{
    if (!factory || !factory->inherits("KyPane")) {
        qWarning("Non-KyPane class factory type passed to KyPaneMgr::addClass()");
        return;
    }
    for (const KyClassFactory* known : std::as_const(kyPaneMgrClasses())) {
        if (std::strcmp(known->className(), factory->className()) == 0)
            return;
    }
    kyPaneMgrClasses().append(factory);
}

const QList<const KyClassFactory*>& KyPaneMgr::getClasses()
{
    return kyPaneMgrClasses();
}
