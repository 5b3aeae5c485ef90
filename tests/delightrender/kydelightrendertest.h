#pragma once

#include "kydelighttestrenderer.h"

#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QImage>

#include <functional>
#include <string>
#include <vector>

// A handler that writes down every bucket it is given, and counts how often each pixel of its
// image was covered.
class KyRecordingHandler : public KyRenderHandler
{
public:
    explicit KyRecordingHandler(QSize size = QSize(64, 48));

    struct Bucket
    {
        int x, y, width, height;
        QByteArray pixels;
    };
    std::vector<Bucket> buckets;
    // Per pixel of the image: how many buckets covered it.
    std::vector<int> coverage;
    QImage image;
    // Runs after each bucket is written down.
    std::function<void(const KyRenderData&)> onData;

    void beginRender() override {}
    void finishRender() override {}
    void beginFrame(int) override {}
    void finishFrame() override {}
    void passData(const KyRenderData& data) override;
    QSize getSize() const override { return m_size; }
    int getStartingTime() const override { return 0; }
    int getNumFrames() const override { return 1; }

private:
    QSize m_size;
};

// The files a render reads, copied from the build tree's home into this test's home: the
// bitmap driver and the compiled shaders.
void kyInstallRenderFiles();
QString kyBitmapDriver();

// What the kit reported through the error handler of the scene below.
extern std::vector<std::string> kyKitMessages;

struct KyTestScene
{
    int width = 64;
    int height = 48;
    int bucket = 16;
    // The display's callback (bucketReceived when null) and user data; the driver defaults to the
    // home's bitmap driver.
    void* function = nullptr;
    void* userdata = nullptr;
    QByteArray driver;
    bool stopper = false;
    // Squares facing the camera, one behind the other; more of them make a slower render.
    int squares = 1;
};

// Begins a render context and describes the scene up to the world's end, which the render thread
// then closes.
void kyDescribeScene(KyDelightTestRenderer& renderer, const KyTestScene& scene);
