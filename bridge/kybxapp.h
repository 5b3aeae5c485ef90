#pragma once

#include "kybxadapter.h"
#include "kymorvane.h"

#include <QtCore/QList>

#include <memory>

class KyApp;
class KyBxProgressBar;
class KyNode;

// The host's application: a core without interface in slave mode, started when this is made
// and shut down when it is released.
class KyBxApp : public KyBxAdapter<IKyBxApp>
{
public:
    // Starts the core; null when it cannot start (or when a core already runs in this process).
    static KyBxApp* create();
    ~KyBxApp() override;

    bool loadScene(const unsigned short* path) override;
    void clearScene() override;
    void setProgressCallback(void (*callback)(float)) override;
    int getNumSkeletons() override;
    IKyBxSkeleton* getSkeleton(int index) override;
    int getNumCameras() override;
    IKyBxCamera* getCamera(int index) override;
    int getNumLights() override;
    IKyBxLight* getLight(int index) override;
    int getNumProps() override;
    IKyBxProp* getProp(int index) override;

private:
    KyBxApp();
    bool start();
    // The scene's props without a parent, in node order; kept until the scene's nodes change,
    // so that a walk over all props is linear.
    const QList<KyNode*>& rootProps();

    struct Private;
    std::unique_ptr<Private> d;
};
