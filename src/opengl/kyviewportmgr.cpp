#include "opengl/kyviewportmgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kytclasslist.h"
#include "base/kyclassfactory.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewtool.h"

#include <cstring>

#include <QtWidgets/QVBoxLayout>

namespace {

const int kyViewportCount = 4;

} // namespace

struct KyViewportMgr::Private
{
    Layout layout = NO_PANES;
    KyViewport* activeViewport = nullptr;
    KyViewport* viewports[kyViewportCount] = {};
    int redrawLock = 0;
    QDMode quickDrawMode = QDOff;
    int manipulations = 0;
    QList<KyViewTool*> tools;
    KyViewTool* activeTool = nullptr;
};

KyViewportMgr::KyViewportMgr(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ViewportMgr"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kyViewportCount; ++i) {
        d->viewports[i] = new KyViewport(this, QStringLiteral("view%1").arg(i + 1));
        layout->addWidget(d->viewports[i]);
        d->viewports[i]->setVisible(i == 0);
    }
    d->layout = SINGLE_PANE;
    d->activeViewport = d->viewports[0];

    for (const KyClassFactory* factory : getClasses()) {
        if (!factory->inherits("KyViewTool"))
            continue;
        if (auto* tool = qobject_cast<KyViewTool*>(factory->createInstance())) {
            tool->setParent(this);
            d->tools.append(tool);
        }
    }

    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (settings) {
        bool ok = false;
        const int mode = settings->getIntValue(QStringLiteral("QuickDraw"), 0, &ok);
        if (ok && mode >= QDOff && mode <= QDSmooth)
            d->quickDrawMode = QDMode(mode);
    }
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

KyViewTool* KyViewportMgr::findTool(const char* className) const
{
    if (!className)
        return nullptr;
    for (KyViewTool* tool : std::as_const(d->tools)) {
        if (std::strcmp(tool->metaObject()->className(), className) == 0)
            return tool;
    }
    return nullptr;
}

int KyViewportMgr::getNumTools() const
{
    return int(d->tools.size());
}

KyViewTool* KyViewportMgr::getTool(int which) const
{
    return which >= 0 && which < d->tools.size() ? d->tools.at(which) : nullptr;
}

KyViewTool* KyViewportMgr::getActiveTool() const
{
    return d->activeTool;
}

void KyViewportMgr::setActiveTool(KyViewTool* tool)
{
    if (tool == d->activeTool || (tool && !d->tools.contains(tool)))
        return;
    KyViewTool* previous = std::exchange(d->activeTool, tool);
    if (previous)
        emit previous->deactivated();
    if (tool)
        emit tool->activated();
}

KyViewportMgr::Layout KyViewportMgr::getLayout() const
{
    return d->layout;
}

int KyViewportMgr::getNumViewports() const
{
    return kyViewportCount;
}

int KyViewportMgr::getNumVisibleViewports() const
{
    switch (d->layout) {
    case NO_PANES:
        return 0;
    case SINGLE_PANE:
        return 1;
    case LEFT_RIGHT:
    case TOP_BOTTOM:
        return 2;
    case LEFT2_RIGHT:
    case LEFT_RIGHT2:
    case TOP2_BOTTOM:
    case TOP_BOTTOM2:
        return 3;
    case LEFT3_RIGHT:
    case LEFT_RIGHT3:
    case TOP3_BOTTOM:
    case TOP_BOTTOM3:
    case FOUR_PANE:
        return 4;
    default:
        qDebug("Invalid layout type in KyViewportMgr::getNumVisibleViewports()");
        return 0;
    }
}

KyViewport* KyViewportMgr::getViewport(int which) const
{
    if (which < 0 || which >= kyViewportCount) {
        qWarning("Index out of range in KyViewportMgr::getViewport()");
        return nullptr;
    }
    return d->viewports[which];
}

KyViewport* KyViewportMgr::getActiveViewport() const
{
    return d->activeViewport;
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

bool KyViewportMgr::isManipulation() const
{
    return d->manipulations > 0;
}

void KyViewportMgr::lockRedraws()
{
    if (++d->redrawLock == 1)
        emit redrawsLocked(true);
}

void KyViewportMgr::unlockRedraws()
{
    if (d->redrawLock == 0)
        return;
    if (--d->redrawLock == 0)
        emit redrawsLocked(false);
}

bool KyViewportMgr::isRedrawLocked() const
{
    return d->redrawLock != 0;
}

void KyViewportMgr::setQuickDrawMode(QDMode mode)
{
    if (mode == d->quickDrawMode)
        return;
    d->quickDrawMode = mode;
    emit quickDrawModeChanged(mode);
}

bool KyViewportMgr::isQuickDraw() const
{
    return d->quickDrawMode != QDOff && d->manipulations > 0;
}
