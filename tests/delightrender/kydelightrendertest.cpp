/*
 * Sets up a small render for the tests and records what comes out of it. kyInstallRenderFiles has
 * to run first for a scene with the default driver, because that driver is the copy it puts into
 * the test's home. kyDescribeScene then opens a context, names the display callback and its user
 * data, and leaves the world block open. Buckets handed to a KyRecordingHandler are kept as raw
 * bytes, as per-pixel counts and as a composed image, so a test can check each separately. Kit
 * messages collect in one global list, which the next described scene empties.
 */
#include "kydelightrendertest.h"

#include "kyrenderbucketqueue.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

std::vector<std::string> kyKitMessages;

namespace {

// Stored as "code/severity text", so code 5 with severity 2 begins "5/2 "; a null message is kept
// as empty text.
void kyRecordKitMessage(int code, int severity, char* message)
{
    kyKitMessages.push_back(std::to_string(code) + "/" + std::to_string(severity) + " " + (message ? message : ""));
}

} // namespace

// One counter per pixel, row after row: the default 64 by 48 gives 3072 of them, all starting at
// zero.
KyRecordingHandler::KyRecordingHandler(QSize size)
    : coverage(size_t(size.width()) * size_t(size.height()), 0)
    , image(size, QImage::Format_ARGB32)
    , m_size(size)
{
    // QImage leaves new pixels uninitialised, so without this an uncovered area would hold
    // arbitrary values.
    image.fill(0);
}

void KyRecordingHandler::passData(const KyRenderData& data)
{
    // The pixels are copied at four bytes each, 1024 for a 16 by 16 bucket, so they outlive the
    // data passed in. Without data they stay empty, while the rectangle is still recorded.
    Bucket b{data.getX(), data.getY(), data.getWidth(), data.getHeight(), QByteArray()};
    if (data.data())
        b.pixels = QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(b.width) * b.height * 4);
    // Parts outside the image are skipped, not counted. Pixel (3, 2) of a 64 wide image is counter
    // 2 * 64 + 3 = 131.
    for (int y = b.y; y < b.y + b.height; ++y)
        for (int x = b.x; x < b.x + b.width; ++x)
            if (x >= 0 && y >= 0 && x < m_size.width() && y < m_size.height())
                ++coverage[size_t(y) * size_t(m_size.width()) + size_t(x)];
    data.copyToImage(image, 0, 0);
    buckets.push_back(std::move(b));
    if (onData)
        onData(data);
}

QString kyBitmapDriver()
{
    return KyTestHome::path() + QStringLiteral("/displays/bitmap.dpy");
}

void kyInstallRenderFiles()
{
    const QString from = KyTestHome::buildHome();
    const QString to = KyTestHome::path();
    QDir().mkpath(to + QStringLiteral("/displays"));
    QDir().mkpath(to + QStringLiteral("/shaders"));
    ASSERT_TRUE(KyTestHome::copyFile(from + QStringLiteral("/displays/bitmap.dpy"), kyBitmapDriver()));
    const QStringList shaders = QDir(from + QStringLiteral("/shaders")).entryList({QStringLiteral("*.sdl")}, QDir::Files);
    ASSERT_FALSE(shaders.isEmpty());
    for (const QString& shader : shaders)
        ASSERT_TRUE(KyTestHome::copyFile(from + QStringLiteral("/shaders/") + shader,
                                         to + QStringLiteral("/shaders/") + shader));
}

void kyDescribeScene(KyDelightTestRenderer& r, const KyTestScene& scene)
{
    kyKitMessages.clear();
    r.KiBegin(nullptr);
    r.KiErrorHandler(kyRecordKitMessage);
    int bucket[2] = {scene.bucket, scene.bucket};
    char* bucketToken[1] = {const_cast<char*>("bucketsize")};
    char* bucketValue[1] = {reinterpret_cast<char*>(bucket)};
    r.KiOptionV(const_cast<char*>("limits"), 1, bucketToken, bucketValue);
    if (scene.stopper) {
        // The option's value is the address of a variable holding the function pointer, not the
        // function's own address.
        int (*stopper)() = &isRenderStopped;
        char* stopToken[1] = {const_cast<char*>("stopper_function")};
        char* stopValue[1] = {reinterpret_cast<char*>(&stopper)};
        r.KiOptionV(const_cast<char*>("render"), 1, stopToken, stopValue);
    }
    r.KiFormat(scene.width, scene.height, 1);
    r.KiDeclare(const_cast<char*>("userdata"), const_cast<char*>("pointer"));
    const QByteArray driver = scene.driver.isEmpty() ? QFile::encodeName(kyBitmapDriver()) : scene.driver;
    // The typed pointer makes the compiler check the callback's signature before the cast to void*
    // drops it.
    bool (*callback)(int, int, int, int, const unsigned char*, void*) = &bucketReceived;
    void* function = scene.function ? scene.function : reinterpret_cast<void*>(callback);
    void* userdata = scene.userdata;
    char* displayTokens[2] = {const_cast<char*>("function"), const_cast<char*>("userdata")};
    char* displayValues[2] = {reinterpret_cast<char*>(&function), reinterpret_cast<char*>(&userdata)};
    r.KiDisplayV(const_cast<char*>("KAV Studio"), const_cast<char*>(driver.constData()), const_cast<char*>("rgba"), 2,
                 displayTokens, displayValues);
    float fov = 40;
    char* fovToken[1] = {const_cast<char*>("fov")};
    char* fovValue[1] = {reinterpret_cast<char*>(&fov)};
    r.KiProjectionV(const_cast<char*>("perspective"), 1, fovToken, fovValue);
    r.KiWorldBegin();
    float intensity = 1;
    char* lightToken[1] = {const_cast<char*>("intensity")};
    char* lightValue[1] = {reinterpret_cast<char*>(&intensity)};
    r.KiLightSourceV(const_cast<char*>("distantlight"), 1, lightToken, lightValue);
    r.KiSurfaceV(const_cast<char*>("kyplastic"), 0, nullptr, nullptr);
    float color[3] = {0.8f, 0.3f, 0.2f};
    r.KiColor(color);
    r.KiTranslate(0, 0, 5);
    for (int i = 0; i < scene.squares; ++i) {
        r.KiTransformBegin();
        // Squares repeat over a 5 by 5 grid of offsets while the depth keeps growing: square 7
        // gets x 0, y -0.4 and z 0.07.
        r.KiTranslate(float(i % 5) * 0.4f - 0.8f, float(i / 5 % 5) * 0.4f - 0.8f, float(i) * 0.01f);
        float square[12] = {-1.2f, -1.2f, 0, 1.2f, -1.2f, 0, 1.2f, 1.2f, 0, -1.2f, 1.2f, 0};
        char* pToken[1] = {const_cast<char*>("P")};
        char* pValue[1] = {reinterpret_cast<char*>(square)};
        r.KiPolygonV(4, 1, pToken, pValue);
        r.KiTransformEnd();
    }
}
