#include "elements/kyscene.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kybackdrop.h"
#include "elements/kyscenetimechangeundoitem.h"
#include "fileio/kyimportmgr.h"
#include "general/kyscript.h"

KyScene* kyScene = nullptr;

// 30 frames to the second.
static const KyTime kySceneDefaultTimeStep = 160;

struct KyScene::Private
{
    KyTime time = 0;
    KyTime timeStep = kySceneDefaultTimeStep;
    int timeEditDepth = 0;
    bool changed = false;
    KyBackdrop* backdrop = nullptr;
};

KyScene::KyScene() : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Scene"));
    if (kyApp)
        connect(kyApp, &KyApp::saveStateScript, this, &KyScene::saveState);
}

KyScene::~KyScene()
{
    clear();
    delete d->backdrop;
}

void KyScene::init()
{
    clear();
    if (kyApp && kyApp->getImportMgr()) {
        KyImportMgr* importMgr = kyApp->getImportMgr();
        connect(importMgr, &KyImportMgr::fileImportStarting, this, &KyScene::sceneLoadStarting);
        connect(importMgr, &KyImportMgr::fileImported, this, &KyScene::sceneLoaded);
    }
    if (!d->backdrop) {
        d->backdrop = new KyBackdrop(this);
        connect(d->backdrop, &KyBackdrop::drawnDataChanged, this, &KyScene::drawnDataChanged);
    }
}

KyBackdrop* KyScene::getBackdrop() const
{
    return d->backdrop;
}

KyTime KyScene::getTime() const
{
    return d->time;
}

void KyScene::setTime(KyTime time)
{
    if (time == d->time)
        return;
    emit timeChanging(time);
    if (d->timeEditDepth == 0 && kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(new KySceneTimeChangeUndoItem(this));
    d->time = time;
    emit timeChanged(time);
    emit drawnDataChanged();
}

void KyScene::beginTimeEdit()
{
    ++d->timeEditDepth;
}

void KyScene::finishTimeEdit()
{
    if (d->timeEditDepth > 0)
        --d->timeEditDepth;
}

bool KyScene::isTimeEditing() const
{
    return d->timeEditDepth > 0;
}

KyTime KyScene::getTimeStep() const
{
    return d->timeStep;
}

void KyScene::setTimeStep(KyTime step)
{
    if (step < 1) {
        qWarning("Invalid time step %d passed to KyScene::setTimeStep()", int(step));
        return;
    }
    if (step == d->timeStep)
        return;
    d->timeStep = step;
    emit timeStepChanged(step);
    emit drawnDataChanged();
}

void KyScene::update()
{
    emit drawnDataChanged();
}

void KyScene::markChanged()
{
    d->changed = true;
}

bool KyScene::isChanged() const
{
    return d->changed;
}

void KyScene::clear()
{
    emit sceneClearStarting();
    if (kyUndoStack)
        kyUndoStack->clearAll();
    d->changed = false;
    emit sceneCleared();
}

void KyScene::saveState(KyScript& script)
{
    script.addLine(QStringLiteral("/*********************************************************************/"));
    script.addLine(QStringLiteral("// Scene State:\n"));
    script.addLine(QStringLiteral("Scene.setTimeStep( %1 );\n").arg(d->timeStep));
}
