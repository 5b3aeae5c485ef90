// Fuzz target of the scene file. Each input is written to a file and read into the scene of a
// core without interface, as the program opens and merges files: opened into a new scene, then
// merged into what that left, then the scene is cleared again. Whatever a damaged file makes must
// end up in the scene or be let go by the read, and the scene must stay whole for the next input.
//
// The core runs from a home folder of its own below KY_FUZZ_WORK_DIR, with its settings, user
// home and runtime folder there too, so that nothing reaches the real ones. With KY_FUZZ_SEED_DIR
// set, the target first saves a few scenes into that folder through the scene itself.

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kysimplescenedata.h"
#include "elements/kybackdrop.h"
#include "elements/kybasiccamera.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "kyfuzzcore.h"

#include <cstdlib>
#include <memory>

namespace {

QString& kyFuzzInputPath()
{
    static QString path;
    return path;
}

KyNode* kyFuzzNode(const QString& name)
{
    auto* node = new KyNode;
    node->setObjectName(name);
    node->setLabel(name);
    return node;
}

// Scenes that reach every section: nodes in a hierarchy with keys, cameras (one named as the
// default one, which a merge drops), the backdrop turned and flipped, and persistent data.
void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    kyScene->clear();
    kyScene->saveScene(folder + QStringLiteral("/empty.kav"));

    kyScene->setAnimRange(KyTimeRange(0, 9600));
    kyScene->setPlayRange(KyTimeRange(160, 4800));
    kyScene->setTimeStep(320);
    kyScene->setTime(960);
    KyNode* box = kyFuzzNode(QStringLiteral("Box"));
    KyNode* lid = kyFuzzNode(QStringLiteral("Lid"));
    box->addNodeChild(lid);
    box->getXPosControl()->setValue(0, 1.0f);
    box->getXPosControl()->setValue(960, 4.0f);
    lid->getYRotControl()->setValue(480, 30.0f);
    kyScene->addNode(box);
    kyScene->addNode(lid);
    auto* camera = new KyBasicCamera;
    camera->setObjectName(QStringLiteral("Cam"));
    camera->setLabel(QStringLiteral("Cam"));
    camera->setFocalLength(85.0);
    camera->getFocalDistChannel()->setValue(960, 120.0f);
    kyScene->addNode(camera);
    kyScene->addNode(new KyBasicCamera(KyCamera::TOP_CAMERA, true));
    kyScene->getBackdrop()->setRotation(KyBackdrop::ROTATE_RIGHT_90);
    kyScene->getBackdrop()->setFlipVertical(true);
    kyScene->addDataItem(new KySimpleSceneData("Notes", true));
    kyScene->saveScene(folder + QStringLiteral("/scene.kav"));
    kyScene->clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    const QString folder = kyFuzzStartCore(argc, argv, "home", &home);
    // The seeds are saved through the scene, so they come before the input path is fixed.
    kyFuzzInputPath() = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("kav"));
    // What is made once and kept for the run (the script engine's own heap among it) is made
    // here, by opening and merging a full scene once, so that an input's leak is the input's.
    const QString warm = folder + QStringLiteral("/warm_%1").arg(qint64(getpid()));
    kyFuzzWriteSeeds(warm);
    for (const QString& name : QDir(warm).entryList(QDir::Files)) {
        kyScene->loadScene(warm + QLatin1Char('/') + name, KyScene::OpenNew);
        kyScene->loadScene(warm + QLatin1Char('/') + name, KyScene::MergeFile);
        kyScene->clear();
    }
    QDir(warm).removeRecursively();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = kyFuzzInputPath();
    if (!kyFuzzWriteInput(path, data, size))
        return 0;
    KyMessageService::clearRequests();
    kyScene->loadScene(path, KyScene::OpenNew);
    kyScene->loadScene(path, KyScene::MergeFile);
    kyScene->clear();
    return 0;
}
