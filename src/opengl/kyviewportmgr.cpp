#include "opengl/kyviewportmgr.h"

#include "base/kytclasslist.h"

struct KyViewportMgr::Private
{
    int manipulations = 0;
};

KyViewportMgr::KyViewportMgr(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ViewportMgr"));
}

KyViewportMgr::~KyViewportMgr() = default;

void KyViewportMgr::addClass(const KyClassFactory* factory)
{
    KyTClassList<KyViewportMgr>::add(factory);
}

const QList<const KyClassFactory*>& KyViewportMgr::getClasses()
{
    return KyTClassList<KyViewportMgr>::list();
}

void KyViewportMgr::startManipulation()
{
    if (++d->manipulations == 1)
        emit manipStarted();
}

void KyViewportMgr::endManipulation()
{
    if (d->manipulations <= 0) {
        qWarning("Unmatched call to KyViewportMgr::endManipulation()!");
        d->manipulations = 0;
        return;
    }
    if (--d->manipulations == 0)
        emit manipFinished();
}

bool KyViewportMgr::isManipulating() const
{
    return d->manipulations > 0;
}
