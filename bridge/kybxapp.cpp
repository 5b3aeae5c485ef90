/*
 * Runs the core for a host that has no event loop: it starts the core, loads and clears scenes,
 * and hands out adapters for skeletons, cameras, lights and props. create must succeed first;
 * after that loadScene fills the global kyScene, which the counts and getters read. A progress
 * callback has to be set before the load it is meant for, since loadScene drops it at the end.
 * Scene signals mark the kept prop list stale, and rootProps rebuilds it on the next use. An
 * exception from the core is logged and reaches the host as false, 0 or null.
 */
#include "kybxapp.h"

#include "kybxcamera.h"
#include "kybxlight.h"
#include "kybxnode.h"
#include "kybxprogressbar.h"
#include "kybxprop.h"
#include "kybxproperty.h"
#include "kybxskeleton.h"

#include "base/kyapp.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QMetaObject>

namespace {

// The toolkit keeps a reference to the argument count for the application's whole life, and
// reads the program's name from the vector.
int kyBxArgc = 1;
// A writable array, since the argument vector holds char* and a string literal is const. The
// vector ends with null, as argv does, and its single name matches the count of 1.
char kyBxProgramName[] = "libkymorvane.so";
char* kyBxArgv[] = {kyBxProgramName, nullptr};

// What an event loop would deliver, deferred deletions included: the host runs none.
void kyBxDeliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    // The general call above leaves deferred deletions queued when no event loop runs, so they are
    // asked for by type. Coming second, this also carries out deletions that handlers of the first
    // call requested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

struct KyBxApp::Private
{
    std::unique_ptr<KyApp> app;
    // True from a successful loadScene until the next loadScene or clearScene. While it is false,
    // the counts of skeletons, cameras and lights are 0.
    bool loaded = false;
    std::unique_ptr<KyBxProgressBar> progress;
    QList<KyNode*> props;
    bool propsValid = false;
    // The slots are lambdas that capture the KyBxApp and have no receiver object, so its end does
    // not cut them; the destructor needs these handles to do so.
    QList<QMetaObject::Connection> sceneConnections;
};

KyBxApp::KyBxApp() : d(std::make_unique<Private>()) {}

KyBxApp* KyBxApp::create()
{
    // The toolkit allows one application a process.
    if (QCoreApplication::instance())
        return nullptr;
    // kyBxMake cannot reach the private constructor, so the same guarded allocation is written out
    // here.
    KyBxApp* app = kyBxGuard<KyBxApp*>(nullptr, []() { return new (std::nothrow) KyBxApp(); });
    if (!app)
        return nullptr;
    if (!kyBxGuard(false, [app]() { return app->start(); })) {
        // start may have failed halfway: the destructor also shuts down a core that was made but
        // not initialised.
        delete app;
        return nullptr;
    }
    return app;
}

bool KyBxApp::start()
{
    d->app = std::make_unique<KyApp>(kyBxArgc, kyBxArgv, false, true);
    if (!d->app->init(false, QString()) || !kyScene)
        return false;
    // Any change of the scene's nodes makes the kept prop list stale.
    auto forget = [this]() { d->propsValid = false; };
    // When the whole scene goes, the ids kept by KyBxProperty are dropped as well; a change of
    // single nodes leaves them.
    auto forgetAll = [this]() {
        d->propsValid = false;
        KyBxProperty::forgetIds();
    };
    d->sceneConnections << QObject::connect(kyScene, &KyScene::nodeAdded, forget)
                        << QObject::connect(kyScene, &KyScene::nodeRemoved, forget)
                        << QObject::connect(kyScene, &KyScene::nodeListChanged, forget)
                        << QObject::connect(kyScene, &KyScene::sceneCleared, forgetAll)
                        << QObject::connect(kyScene, &KyScene::sceneLoadStarting, forgetAll)
                        << QObject::connect(kyScene, &KyScene::sceneLoaded, forget);
    return true;
}

KyBxApp::~KyBxApp()
{
    // The order matters. Connections go first, so that signals sent during shutdown cannot reach
    // lambdas that use d; the progress bar goes while the application it listens to still exists.
    kyBxGuardVoid([this]() {
        for (const QMetaObject::Connection& connection : d->sceneConnections)
            QObject::disconnect(connection);
        d->progress.reset();
        KyBxProperty::forgetIds();
        // The core's whole shutdown: its managers, plug-ins, log exit lines and own temporary files.
        d->app.reset();
    });
}

// A null path loads nothing and leaves the scene as it is, but still drops the progress callback
// and answers false.
bool KyBxApp::loadScene(const unsigned short* path)
{
    return kyBxGuard(false, [&]() {
        if (!kyScene)
            return false;
        // Reset before the work starts, so a load that throws leaves the scene marked as not
        // loaded.
        d->loaded = false;
        d->propsValid = false;
        if (path) {
            const QString filename = QString::fromUtf16(reinterpret_cast<const char16_t*>(path));
            try {
                // The scene's own load merges into what is there: a new scene replaces the old.
                kyScene->clear();
                d->loaded = kyScene->loadScene(filename, KyScene::OpenNew) == 0;
                // The host runs no event loop: what the load left queued is done before it reads.
                kyBxDeliverPostedEvents();
            } catch (...) {
                // The rethrow skips the reset below, so the callback is dropped here too; the
                // outer guard then logs the failure and answers false.
                d->progress.reset();
                throw;
            }
        }
        // A callback serves one load at most.
        d->progress.reset();
        // The list may have been rebuilt during the load, for instance by a progress callback that
        // asked for the props.
        d->propsValid = false;
        return d->loaded;
    });
}

void KyBxApp::clearScene()
{
    kyBxGuardVoid([this]() {
        d->propsValid = false;
        if (kyScene) {
            kyScene->clear();
            kyBxDeliverPostedEvents();
        }
        d->loaded = false;
        d->propsValid = false;
    });
}

void KyBxApp::setProgressCallback(void (*callback)(float))
{
    kyBxGuardVoid([&]() {
        // The bar is made once and reused until a load drops it: a second call before that swaps
        // the callback without connecting the signals twice.
        if (!d->progress) {
            auto progress = std::make_unique<KyBxProgressBar>();
            KyApp* app = d->app.get();
            QObject::connect(app, &KyApp::progressStarting, progress.get(), &KyBxProgressBar::ProgressStarting);
            QObject::connect(app, &KyApp::progressUpdate, progress.get(), &KyBxProgressBar::ProgressUpdate);
            QObject::connect(app, &KyApp::progressFinished, progress.get(), &KyBxProgressBar::ProgressFinished);
            QObject::connect(app, &KyApp::progressCancelled, progress.get(), &KyBxProgressBar::ProgressFinished);
            d->progress = std::move(progress);
        }
        d->progress->setCallback(callback);
    });
}

int KyBxApp::getNumSkeletons()
{
    return kyBxGuard(0, [this]() { return d->loaded && kyScene ? kyScene->getNumSkeletons() : 0; });
}

// Makes a new adapter at each successful call, which the host frees with release; asking twice for
// index 0 gives two adapters for one skeleton. Cameras, lights and props work the same way.
IKyBxSkeleton* KyBxApp::getSkeleton(int index)
{
    return kyBxGuard<IKyBxSkeleton*>(nullptr, [&]() -> IKyBxSkeleton* {
        if (!kyScene || index < 0 || index >= kyScene->getNumSkeletons())
            return nullptr;
        KySkeleton* skeleton = kyScene->getSkeleton(index);
        return skeleton ? kyBxMake<KyBxSkeleton>(skeleton) : nullptr;
    });
}

int KyBxApp::getNumCameras()
{
    return kyBxGuard(0, [this]() { return d->loaded && kyScene ? kyScene->getNumCameras() : 0; });
}

IKyBxCamera* KyBxApp::getCamera(int index)
{
    return kyBxGuard<IKyBxCamera*>(nullptr, [&]() -> IKyBxCamera* {
        if (!kyScene || index < 0 || index >= kyScene->getNumCameras())
            return nullptr;
        KyNode* camera = kyScene->getCamera(index);
        return camera ? kyBxMake<KyBxCamera>(camera) : nullptr;
    });
}

int KyBxApp::getNumLights()
{
    return kyBxGuard(0, [this]() { return d->loaded && kyScene ? kyScene->getNumLights() : 0; });
}

IKyBxLight* KyBxApp::getLight(int index)
{
    return kyBxGuard<IKyBxLight*>(nullptr, [&]() -> IKyBxLight* {
        if (!kyScene || index < 0 || index >= kyScene->getNumLights())
            return nullptr;
        KyNode* light = kyScene->getLight(index);
        return light ? kyBxMake<KyBxLight>(light) : nullptr;
    });
}

const QList<KyNode*>& KyBxApp::rootProps()
{
    if (!d->propsValid) {
        // Filled in a local list, so an exception midway leaves the flag false and no half-built
        // list is taken for valid. With nodes A (a prop), B (a prop below A), C (no prop) and D (a
        // prop without a parent), the result is A, D, and getProp(1) wraps D.
        QList<KyNode*> props;
        const int count = kyScene ? kyScene->getNumNodes() : 0;
        for (int i = 0; i < count; ++i) {
            KyNode* node = kyScene->getNode(i);
            if (node && !node->getNodeParent() && KyBxNode::isProp(node))
                props << node;
        }
        d->props = props;
        d->propsValid = true;
    }
    return d->props;
}

int KyBxApp::getNumProps()
{
    return kyBxGuard(0, [this]() { return int(rootProps().size()); });
}

IKyBxProp* KyBxApp::getProp(int index)
{
    return kyBxGuard<IKyBxProp*>(nullptr, [&]() -> IKyBxProp* {
        if (index < 0)
            return nullptr;
        // The reference is used at once, because a rebuild after a scene change replaces the
        // list's content.
        const QList<KyNode*>& props = rootProps();
        return index < props.size() ? kyBxMake<KyBxProp>(props.at(index)) : nullptr;
    });
}
