#include "elements/kyscene.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyscenedata.h"
#include "base/kyundostack.h"
#include "elements/kybackdrop.h"
#include "elements/kyscenetimechangeundoitem.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "general/kyscript.h"

KyScene* kyScene = nullptr;

// 30 frames to the second.
static const KyTime kySceneDefaultTimeStep = 160;
// One reference per persistent data item.
static const short kySceneDataItemsSection = 0x44;

struct KyScene::Private
{
    KyTime time = 0;
    KyTime timeStep = kySceneDefaultTimeStep;
    int timeEditDepth = 0;
    bool changed = false;
    KyBackdrop* backdrop = nullptr;
    QList<KySceneData*> dataItems;
};

KyScene::KyScene() : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Scene"));
    if (kyApp)
        connect(kyApp, &KyApp::saveStateScript, this, [this](KyScript* script) { saveState(*script); });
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
    const QList<KySceneData*> items = d->dataItems;
    d->dataItems.clear();
    qDeleteAll(items);
    d->changed = false;
    emit sceneCleared();
}

unsigned int KyScene::addDataItem(KySceneData* item)
{
    if (!item) {
        qWarning("NULL pointer passed to KyScene::addDataItem()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (findDataItem(item->objectName()))
        return KY_NAME_NOT_UNIQUE;
    d->dataItems.append(item);
    return KY_NO_ERROR;
}

KySceneData* KyScene::findDataItem(const QString& name) const
{
    return KyCustomData::findItem(d->dataItems, name);
}

void KyScene::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kySceneDataItemsSection) {
        KyBase::loadSection(file, sectionId);
        return;
    }
    KyCustomData::readReferences(file);
}

void KyScene::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kySceneDataItemsSection) {
        KyBase::setPointer(file, sectionId, pointerId, target);
        return;
    }
    if (target)
        addDataItem(static_cast<KySceneData*>(target->assertCast("KySceneData")));
}

void KyScene::save(KyOutFile* file) const
{
    KyBase::save(file);
    KyCustomData::saveReferences(file, kySceneDataItemsSection, d->dataItems);
}

void KyScene::saveState(KyScript& script)
{
    script.addLine(QStringLiteral("/*********************************************************************/"));
    script.addLine(QStringLiteral("// Scene State:\n"));
    script.addLine(QStringLiteral("Scene.setTimeStep( %1 );\n").arg(d->timeStep));
}
