// Textures on the X server's GL, read back with glGetTexImage: the sizes of both maps under the
// quality cap, the colour flattened onto white, the transparency map's grey and row order, when
// maps are built and rebuilt, failed files, new sources, layered images whose layer files change,
// the texture names a rebuild keeps, OpenGL errors and the out-of-memory notice; and the stitching
// of render tiles.
#include "kyapptestcore.h"
#include "kyglerrorinjection.h"
#include "kymessagecatcher.h"
#include "kytestframe.h"
#include "kysignalcount.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "opengl/kyopengl.h"
#include "render/kyalphablend.h"
#include "render/kyimagefilelayer.h"
#include "render/kyimagemgr.h"
#include "render/kylayeredimage.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <vector>

namespace {

// Each test gets a started application, its image manager and a frame with an OpenGL context. A
// test binds a map through KyTexture, and the helpers then query whatever is bound to
// GL_TEXTURE_2D, so they must be called before anything else is bound.
class KyTextureTest : public ::testing::Test
{
protected:
    // The order matters: kyApp and kyOGL are used only after core.init() has succeeded, and gl
    // only after the frame reports ok. A failed ASSERT here makes gtest skip the test body, so the
    // tests use these pointers without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        images = kyApp->getImageMgr();
        ASSERT_NE(images, nullptr);
        ASSERT_NE(kyOGL, nullptr);
        frame = std::make_unique<KyFrame>();
        ASSERT_TRUE(frame->ok);
        gl = frame->gl;
        folder = KyTestHome::path() + QStringLiteral("/maps");
        QDir().mkpath(folder);
    }
    // The frame is dropped while core is still alive. gl was taken from the frame and must not be
    // used after this.
    void TearDown() override { frame.reset(); }

    // Saves the image as PNG in the test folder and returns its full path. A failed save is an
    // EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
    QString writeImage(const QString& name, const QImage& image)
    {
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }
    // The size and pixels of the texture bound to GL_TEXTURE_2D.
    QSize boundSize()
    {
        GLint w = 0;
        GLint h = 0;
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        return QSize(w, h);
    }
    // Reads level 0 of the bound texture, the row at texture coordinate 0 first. The caller must
    // pass the bytes per pixel that belong to the format: 4 for GL_RGBA, 1 for GL_ALPHA.
    std::vector<uchar> boundPixels(GLenum format, int bytesPerPixel)
    {
        const QSize size = boundSize();
        std::vector<uchar> pixels(size_t(size.width() * size.height() * bytesPerPixel));
        // OpenGL pads rows to 4 bytes by default. A 2 x 2 alpha map has 4 bytes here, but padded
        // rows would be written past the end of the vector.
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl->glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Zero means that no texture object is bound, which the failure tests rely on.
    GLuint boundName()
    {
        GLint name = 0;
        gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return GLuint(name);
    }

    KyAppTestCore core;
    KyImageMgr* images = nullptr;
    std::unique_ptr<KyFrame> frame;
    // Borrowed from frame, not owned.
    QOpenGLFunctions_2_1* gl = nullptr;
    QString folder;
};

QImage kyFilled(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST_F(KyTextureTest, MapSizesFollowTheQualityCap)
{
    struct Case
    {
        const char* what;
        QSize image;
        int driverMax;
        KyOpenGL::OGLTexQuality quality;
        QSize color, alpha;
    };
    // In these rows colour sides go down to a power of two and transparency sides go up, each side
    // by itself and no further than the cap. For 1500 x 40 under a cap of 1024, colour gives 1024
    // x 32; transparency would want 2048 x 64 and is cut to 1024 x 64. A side of 1 stays 1 for
    // colour but becomes 2 for transparency.
    const Case cases[] = {
        {"300 at 512", {300, 300}, 8192, KyOpenGL::OGLLow, {256, 256}, {512, 512}},
        {"300 at 256", {300, 300}, 256, KyOpenGL::OGLLow, {256, 256}, {256, 256}},
        {"1 x 1", {1, 1}, 8192, KyOpenGL::OGLMed, {1, 1}, {2, 2}},
        {"wide, sides apart", {1500, 40}, 8192, KyOpenGL::OGLMed, {1024, 32}, {1024, 64}},
        {"best quality is the driver's", {3000, 3000}, 4096, KyOpenGL::OGLBest, {2048, 2048}, {4096, 4096}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both limits are set before the bind, because the sizes are worked out when a map is
        // built. The smaller one wins: low quality allows 512, but a driver maximum of 256 brings
        // both maps down to 256.
        kyOGL->setMaxTextureSize(c.driverMax);
        kyOGL->setTextureQuality(c.quality);
        const QString path = writeImage(QStringLiteral("size%1.png").arg(n++), kyFilled(c.image.width(), c.image.height(), qRgb(200, 100, 50)));
        KyTSharedPointer<KyTexture> texture(images->getImage(path));
        ASSERT_NE(texture, nullptr);
        texture->setGLTexture();
        EXPECT_EQ(boundSize(), c.color);
        EXPECT_EQ(texture->getGLTextureSize().toSize(), c.color);
        texture->setGLTransparency();
        EXPECT_EQ(boundSize(), c.alpha);
        EXPECT_EQ(texture->getAlphaTextureSize(), c.alpha);
    }
}

TEST_F(KyTextureTest, ColourIsFlattenedOntoWhiteAndTheMapIsTheGreyUpsideDown)
{
    kyOGL->setMaxTextureSize(8192);
    // Black at alpha 128 over white leaves 255 - 128 = 127 in each channel, and the result is
    // opaque.
    const QString half = writeImage(QStringLiteral("half.png"), kyFilled(1, 1, qRgba(0, 0, 0, 128)));
    KyTSharedPointer<KyTexture> translucent(images->getImage(half));
    translucent->setGLTexture();
    const std::vector<uchar> rgba = boundPixels(GL_RGBA, 4);
    EXPECT_EQ(rgba, (std::vector<uchar>{127, 127, 127, 255}));

    // Four rows of greys, made of colours whose mean is the grey; the top row first in the file.
    const int greys[4] = {40, 80, 120, 200};
    QImage rows(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        // The offsets cancel out, so the mean is the row's grey: for grey 40 at x = 1 the colour
        // is 70, 31, 19, which sums to 120. A weighted grey such as qGray() would give 42, so the
        // test tells the two apart.
        for (int x = 0; x < 4; ++x)
            rows.setPixel(x, y, qRgb(greys[y] + 30, greys[y] - 10 + x % 2, greys[y] - 20 - x % 2));
    }
    KyTSharedPointer<KyTexture> texture(images->getImage(writeImage(QStringLiteral("rows.png"), rows)));
    texture->setGLTransparency();
    const std::vector<uchar> alpha = boundPixels(GL_ALPHA, 1);
    ASSERT_EQ(alpha.size(), 16u);
    for (int row = 0; row < 4; ++row) {
        // Row 0 of the read-back is the bottom of the picture, hence greys[3 - row]: 200 comes
        // first and 40 last.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(alpha[size_t(row * 4 + x)], greys[3 - row]) << "row " << row << " column " << x;
    }
    // The colour texture is bottom-up too.
    texture->setGLTexture();
    const std::vector<uchar> color = boundPixels(GL_RGBA, 4);
    EXPECT_EQ(color[0], greys[3] + 30);
    // A row is 4 pixels of 4 bytes, so byte 48 is the red of the first pixel in the last row read,
    // which is the top row of the file: 40 + 30 = 70.
    EXPECT_EQ(color[size_t(3 * 16)], greys[0] + 30);
}

// The flags tell which maps are out of date. A quality change sets them on both textures, and only
// a bind of that same map clears its flag and builds it.
TEST_F(KyTextureTest, MapsAreBuiltAtTheirFirstBindAndRebuiltOnlyWhenBoundAfterAQualityChange)
{
    kyOGL->setMaxTextureSize(8192);
    kyOGL->setTextureQuality(KyOpenGL::OGLMed);
    KyTSharedPointer<KyTexture> first(images->getImage(writeImage(QStringLiteral("a.png"), kyFilled(600, 600, qRgb(1, 2, 3)))));
    KyTSharedPointer<KyTexture> second(images->getImage(writeImage(QStringLiteral("b.png"), kyFilled(600, 600, qRgb(4, 5, 6)))));
    const int stale = KyTexture::ColorStale | KyTexture::AlphaStale;
    EXPECT_EQ(first->getFlags(), stale);
    EXPECT_EQ(first->getGLTextureSize().toSize(), QSize(0, 0)) << "nothing built before a bind";
    EXPECT_EQ(images->getNumReleasedTextureNames(), 0);

    first->setGLTexture();
    const GLuint firstName = boundName();
    ASSERT_NE(firstName, 0u) << "a texture object of its own";
    // This also leaves another name bound, so finding firstName again further down proves that the
    // first texture was really bound anew.
    second->setGLTexture();
    EXPECT_EQ(first->getFlags(), KyTexture::AlphaStale) << "only the map that was bound";
    EXPECT_EQ(first->getGLTextureSize().toSize(), QSize(512, 512));

    KySignalCount drawn(first.operator->(), &KyTexture::drawnDataChanged);
    // 600 becomes 512 under the low cap of 512 and under the medium cap of 1024 alike, so the
    // change shows in the flags and the signal, not in the size.
    kyOGL->setTextureQuality(KyOpenGL::OGLLow);
    EXPECT_EQ(drawn.count(), 1);
    EXPECT_EQ(first->getFlags(), stale);
    EXPECT_EQ(second->getFlags(), stale);
    EXPECT_EQ(first->getGLTextureSize().toSize(), QSize(512, 512)) << "not rebuilt until bound";

    first->setGLTexture();
    EXPECT_EQ(boundName(), firstName) << "the rebuild keeps its texture name";
    EXPECT_EQ(first->getFlags(), KyTexture::AlphaStale);
    EXPECT_EQ(second->getFlags(), stale) << "the other waits for its own bind";
    kyOGL->setTextureQuality(KyOpenGL::OGLMed);
    first->setGLTexture();
    EXPECT_EQ(boundName(), firstName);
    EXPECT_EQ(first->getGLTextureSize().toSize(), QSize(512, 512));
}

// LoadFailed is a lasting state: binds and refresh() leave it alone, and only changeSource() with
// another file brings the texture back. The case runs for a file with unreadable contents and for
// one with no bytes.
TEST_F(KyTextureTest, AFileThatDoesNotLoadFailsUntilItsSourceChanges)
{
    kyOGL->setMaxTextureSize(8192);
    const QString bad = folder + QStringLiteral("/bad.png");
    ASSERT_TRUE(KyTestHome::writeFile(bad, "not an image at all"));
    const QString empty = folder + QStringLiteral("/empty.png");
    ASSERT_TRUE(KyTestHome::writeFile(empty, ""));
    const QString good = writeImage(QStringLiteral("good.png"), kyFilled(4, 4, qRgb(9, 9, 9)));
    for (const QString& path : {bad, empty}) {
        SCOPED_TRACE(path.toStdString());
        KyTSharedPointer<KyTexture> texture(images->getImage(path));
        ASSERT_NE(texture, nullptr);
        // Unbinding first makes the checks below meaningful: a texture left from earlier would
        // otherwise still be bound and hide that nothing was built.
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        texture->setGLTexture();
        EXPECT_TRUE(texture->getFlags() & KyTexture::LoadFailed);
        EXPECT_EQ(boundName(), 0u) << "no texture made of nothing";
        texture->setGLTransparency();
        EXPECT_EQ(boundName(), 0u);

        // Neither binds nor refreshes try again, even when the file changes.
        KySignalCount drawn(texture.operator->(), &KyTexture::drawnDataChanged);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A minute ahead is surely different from the time the file was written, however coarse
        // the file system's clock. The file has to be open for setFileTime() to work.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        texture->refresh();
        EXPECT_EQ(drawn.count(), 0);

        texture->changeSource(good);
        // The new source clears LoadFailed and marks both maps for building, as for a new texture.
        EXPECT_EQ(texture->getFlags(), KyTexture::ColorStale | KyTexture::AlphaStale);
        texture->setGLTexture();
        EXPECT_NE(boundName(), 0u);
        EXPECT_EQ(texture->getGLTextureSize().toSize(), QSize(4, 4));
    }
}

TEST_F(KyTextureTest, OpenGLErrorsAreLoggedWithTheTexturesName)
{
    kyOGL->setMaxTextureSize(8192);
    kyOGL->setTextureQuality(KyOpenGL::OGLMed);
    // The texture's name is taken over by a 3D texture behind its back: the rebuild cannot bind it.
    KyTSharedPointer<KyTexture> clash(images->getImage(writeImage(QStringLiteral("clash.png"), kyFilled(4, 4, qRgb(1, 2, 3)))));
    clash->setGLTexture();
    const GLuint name = boundName();
    ASSERT_NE(name, 0u);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    // Deleting frees the name, and binding it to GL_TEXTURE_3D creates a new object under it. A
    // texture's target is fixed by its first bind, so binding the name to GL_TEXTURE_2D afterwards
    // is an invalid operation.
    gl->glDeleteTextures(1, &name);
    gl->glBindTexture(GL_TEXTURE_3D, name);
    gl->glBindTexture(GL_TEXTURE_3D, 0);
    // Makes the colour map stale, so that the next call rebuilds it and runs into the clash.
    kyOGL->setTextureQuality(KyOpenGL::OGLLow);
    clash->setGLTexture();
    // Log lines are buffered, so they are flushed before the log is read.
    kyApp->flushLogBuffer();
    EXPECT_TRUE(KyAppTest::readLog().contains(QStringLiteral("Failed to bind clash.png as an OpenGL texture : invalid operation")))
        << KyAppTest::readLog().right(2000).toStdString();

    // An unpacking buffer of one byte left bound: the pixels cannot be read from it.
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    const char byte = 0;
    // While an unpack buffer is bound, OpenGL takes the pixel pointer of an upload as an offset
    // into that buffer. Sixteen pixels do not fit in one byte, so the upload is refused with an
    // invalid operation.
    gl->glBufferData(GL_PIXEL_UNPACK_BUFFER, 1, &byte, GL_STATIC_DRAW);
    KyTSharedPointer<KyTexture> unpacked(images->getImage(writeImage(QStringLiteral("unpacked.png"), kyFilled(4, 4, qRgb(1, 2, 3)))));
    unpacked->setGLTexture();
    // Unbound again at once, since uploads by later code would read from the buffer too.
    gl->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl->glDeleteBuffers(1, &buffer);
    kyApp->flushLogBuffer();
    EXPECT_TRUE(KyAppTest::readLog().contains(
        QStringLiteral("Failed to set unpacked.png as a 4 x 4 color OpenGL texture : invalid operation")))
        << KyAppTest::readLog().right(2000).toStdString();
    // The size test's proxy cannot be read from the buffer either.
    EXPECT_TRUE(KyAppTest::readLog().contains(QStringLiteral("Error creating proxy texture for unpacked.png: invalid operation")));
    EXPECT_EQ(unpacked->getFlags(), KyTexture::AlphaStale) << "the build counts as done";
}

// Each case makes one OpenGL call report an error during the build. The error must be logged once
// under the file's name, and the map must still be finished.
TEST_F(KyTextureTest, ParameterAndProxyErrorsAreLoggedAndTheBuildGoesOn)
{
    kyOGL->setMaxTextureSize(8192);
    kyOGL->setTextureQuality(KyOpenGL::OGLMed);
    struct Case
    {
        const char* file;
        KyGLErrorInjection::Call call;
        GLenum error;
        const char* logged;
    };
    const Case cases[] = {
        {"configured.png", KyGLErrorInjection::TexParameteri, GL_INVALID_ENUM,
         "Failed to configure configured.png as an OpenGL texture : invalid enumerant"},
        {"proxied.png", KyGLErrorInjection::GetTexLevelParameteriv, GL_INVALID_VALUE,
         "Error getting proxy texture parameter for proxied.png: invalid value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        KyTSharedPointer<KyTexture> texture(images->getImage(writeImage(QLatin1String(c.file), kyFilled(8, 8, qRgb(7, 8, 9)))));
        {
            // The inner block ends the injection before boundSize() below makes its own
            // glGetTexLevelParameteriv calls.
            KyGLErrorInjection error(gl, c.call, c.error);
            texture->setGLTexture();
            EXPECT_EQ(error.injected(), 1);
        }
        kyApp->flushLogBuffer();
        EXPECT_EQ(KyAppTest::readLog().count(QLatin1String(c.logged)), 1) << KyAppTest::readLog().right(2000).toStdString();
        // The build went on to the end: the map is in place, of its size.
        EXPECT_EQ(texture->getFlags(), KyTexture::AlphaStale);
        EXPECT_NE(boundName(), 0u);
        EXPECT_EQ(boundSize(), QSize(8, 8));
        // glGetError() hands out a pending error once and clears it, so one left by the build
        // would be blamed on whichever code asks next.
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR)) << "no error is left for the next user";
    }
}

namespace {

// While it lives, the process may take no more than room bytes of address space beyond what it
// holds: larger allocations fail as they would on a machine out of memory.
class KyAddressSpaceRoom
{
public:
    // Reads the present size from the VmSize line, which is in kB: "VmSize: 204800 kB" gives
    // 204800 * 1024 bytes. If the file or the line cannot be read, used stays 0, no limit is set
    // and ok() is false.
    explicit KyAddressSpaceRoom(qint64 room)
    {
        getrlimit(RLIMIT_AS, &m_before);
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 used = 0;
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmSize:"))
                    used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
            }
        }
        rlimit limit = m_before;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        limit.rlim_cur = rlim_t(used + room);
        m_ok = used > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~KyAddressSpaceRoom() { setrlimit(RLIMIT_AS, &m_before); }
    // A copy would lift the limit when it was destroyed, while the original was still meant to
    // hold it.
    KyAddressSpaceRoom(const KyAddressSpaceRoom&) = delete;
    KyAddressSpaceRoom& operator=(const KyAddressSpaceRoom&) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_before{};
    bool m_ok = false;
};

} // namespace

// The notice is given once per run: this is the only case of the program that runs out of memory.
TEST_F(KyTextureTest, OutOfMemoryLeavesTheTextureStaleAndIsToldOncePerRun)
{
    kyOGL->setMaxTextureSize(8192);
    kyOGL->setTextureQuality(KyOpenGL::OGLLow);
    // Grey, 5000 x 5000 is read in 25 MB; made 32 bits it needs 100 MB.
    QImage grey(5000, 5000, QImage::Format_Grayscale8);
    grey.fill(90);
    const QString first = writeImage(QStringLiteral("grey1.png"), grey);
    const QString second = folder + QStringLiteral("/grey2.png");
    ASSERT_TRUE(QFile::copy(first, second));
    grey = QImage();
    KyTSharedPointer<KyTexture> a(images->getImage(first));
    KyTSharedPointer<KyTexture> b(images->getImage(second));
    // Drops requests from before, so the boxes counted below come from this test.
    KyMessageService::clearRequests();
    const int stale = KyTexture::ColorStale | KyTexture::AlphaStale;
    {
        // 60 << 20 is about 63 million bytes: enough to read the 25 MB grey image, too little for
        // the 100 MB of its 32-bit form. The block lifts the limit before the checks, which need
        // memory themselves.
        KyAddressSpaceRoom room(60 << 20);
        ASSERT_TRUE(room.ok());
        a->setGLTexture();
        b->setGLTexture();
        a->setGLTransparency();
    }
    for (KyTexture* texture : {a.operator->(), b.operator->()}) {
        // Unlike a file that cannot be read, which gets LoadFailed and is not tried again.
        EXPECT_EQ(texture->getFlags(), stale) << "tried again at the next bind, not failed";
        EXPECT_EQ(texture->getGLTextureSize().toSize(), QSize(0, 0));
    }
    kyApp->flushLogBuffer();
    EXPECT_EQ(KyAppTest::readLog().count(QStringLiteral("Encountered an out-of-memory condition when loading textures!")), 1);
    QList<KyMessageService::Request> boxes;
    for (const KyMessageService::Request& request : KyMessageService::requests()) {
        if (request.caption == QLatin1String("Out of Memory"))
            boxes << request;
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).icon, KyMessageService::Critical);
    EXPECT_EQ(boxes.at(0).buttons, QStringList{QStringLiteral("Ok")});
    EXPECT_EQ(boxes.at(0).text, QStringLiteral("Because your system is running low on memory,\n"
                                               " one or more texture maps could not be loaded.\n"
                                               "To avoid this problem when working with large\n"
                                               " texture maps, go to Edit>Preferences>Interface,\n"
                                               " and lower your 'OpenGL Texture Quality' setting."));

    // With memory back, the next bind builds the map.
    a->setGLTexture();
    EXPECT_EQ(a->getFlags(), KyTexture::AlphaStale);
    // 5000 is cut to the low quality cap of 512.
    EXPECT_EQ(boundSize(), QSize(512, 512));
    EXPECT_EQ(boundPixels(GL_RGBA, 4).front(), 90);
}

// First come the two calls that must change nothing, the present file and an empty name. Then a
// real change has to reset the flags, the temporary file name, the queue and the manager's lookup
// together.
TEST_F(KyTextureTest, ChangeSource)
{
    const QString a = writeImage(QStringLiteral("first.png"), kyFilled(2, 2, qRgb(1, 1, 1)));
    const QString b = writeImage(QStringLiteral("second.png"), kyFilled(2, 2, qRgb(2, 2, 2)));
    KyTSharedPointer<KyTexture> texture(images->getImage(a));
    // The bind clears ColorStale, so a needless reset by the ignored calls below would show in the
    // flags.
    texture->setGLTexture();
    // Set before the counters exist, so this change of the temporary name is not counted.
    texture->setTempFilename(QStringLiteral("prepared.tex"));
    KySignalCount drawn(texture.operator->(), &KyTexture::drawnDataChanged);
    KySignalCount temp(texture.operator->(), &KyTexture::tempFilenameChanged);
    // The counts below are relative to this one, as images may have been queued already.
    const int queued = images->getNumQueuedImages();
    {
        KyMessageCatcher catcher;
        texture->changeSource(a);
        texture->changeSource(QString());
        // Comparing the whole list also proves that passing the present file gives no message.
        EXPECT_EQ(catcher.all(), QStringList{QStringLiteral("Emtpy filename passed to KyTexture::changeSource()")});
    }
    EXPECT_EQ(drawn.count(), 0);
    EXPECT_EQ(temp.count(), 0);
    EXPECT_EQ(texture->getFlags(), KyTexture::AlphaStale);
    EXPECT_EQ(images->getNumQueuedImages(), queued);

    texture->changeSource(b);
    EXPECT_EQ(texture->getFilename(), b);
    EXPECT_EQ(texture->getFlags(), KyTexture::ColorStale | KyTexture::AlphaStale);
    EXPECT_EQ(texture->getTempFilename(), QString());
    EXPECT_EQ(temp.count(), 1);
    EXPECT_EQ(drawn.count(), 1);
    // The new source is queued once.
    EXPECT_EQ(images->getNumQueuedImages(), queued + 1);
    EXPECT_EQ(texture->objectName(), QStringLiteral("first.png")) << "the name stays";
    // The list finds the texture under its new file, no longer under the old one.
    EXPECT_EQ(images->findImage(b), texture);
    EXPECT_EQ(images->findImage(a), nullptr);
}

// A layered image depends on its own file and on the files of its layers. The texture lists them
// as sources, and a refresh compares their state on disk, so a changed layer makes the maps stale
// although the .ksi file is untouched.
TEST_F(KyTextureTest, ALayeredTextureIsStaleOnceALayerFileChanges)
{
    kyOGL->setMaxTextureSize(8192);
    const QString layerFile = writeImage(QStringLiteral("layer.png"), kyFilled(8, 8, qRgb(100, 100, 100)));
    KyLayeredImage layered(QSize(8, 8));
    layered.addLayer(new KyImageFileLayer(layerFile, new KyAlphaBlend));
    const QString ksi = folder + QStringLiteral("/layered.ksi");
    ASSERT_EQ(images->saveLayeredImage(ksi, layered), 0u);

    KyTSharedPointer<KyTexture> texture(images->getImage(ksi));
    ASSERT_NE(texture, nullptr);
    texture->setGLTexture();
    EXPECT_EQ(texture->getGLTextureSize().toSize(), QSize(8, 8));
    // Two sources for one layer; the layer's file comes at index 1.
    ASSERT_EQ(texture->getSources().size(), 2);
    EXPECT_EQ(texture->getSources().at(1).filename, layerFile);

    texture->setTempFilename(QStringLiteral("prepared.tex"));
    images->refresh();
    EXPECT_EQ(texture->getFlags(), KyTexture::AlphaStale) << "nothing changed on disk yet";
    const int queued = images->getNumQueuedImages();
    QFile file(layerFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Only the time of the layer file moves, its pixels stay the same. The new time alone is
    // enough to make the texture stale.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();

    // The auto refresh's event refreshes every texture.
    QEvent refresh(QEvent::Type(1013));
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and the flags can be checked on the next line.
    QCoreApplication::sendEvent(images, &refresh);
    EXPECT_EQ(texture->getFlags(), KyTexture::ColorStale | KyTexture::AlphaStale);
    EXPECT_EQ(texture->getTempFilename(), QString());
    EXPECT_EQ(images->getNumQueuedImages(), queued + 1);
    texture->setGLTexture();
    EXPECT_EQ(texture->getFlags(), KyTexture::AlphaStale) << "rebuilt at the bind";
}

TEST_F(KyTextureTest, ALayeredImageThatDoesNotLoadFails)
{
    const QString ksi = folder + QStringLiteral("/broken.ksi");
    // Neither element is closed, so this is not well-formed XML and the image cannot be read.
    ASSERT_TRUE(KyTestHome::writeFile(ksi, "<KAVStudioLayeredImage><Version>1.1"));
    KyTSharedPointer<KyTexture> texture(images->getImage(ksi));
    ASSERT_NE(texture, nullptr);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    texture->setGLTexture();
    EXPECT_TRUE(texture->getFlags() & KyTexture::LoadFailed);
    EXPECT_EQ(boundName(), 0u);
}

// The numbers after the tiles are columns, then rows. Tiles fill the grid from left to right,
// starting with the bottom row.
TEST(KyStitchImageTiles, TilesJoinRowsFromTheBottom)
{
    QList<QImage> tiles;
    const QRgb colors[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (QRgb color : colors) {
        QImage tile(100, 50, QImage::Format_RGB32);
        tile.fill(color);
        tiles << tile;
    }
    const QImage joined = kyStitchImageTiles(tiles, 2, 2);
    ASSERT_EQ(joined.size(), QSize(200, 100));
    // Tiles 0 and 1 make the bottom row, 2 and 3 the top one.
    EXPECT_EQ(joined.pixel(10, 90), colors[0]);
    EXPECT_EQ(joined.pixel(190, 90), colors[1]);
    EXPECT_EQ(joined.pixel(10, 10), colors[2]);
    EXPECT_EQ(joined.pixel(190, 10), colors[3]);
    // These two pixels touch diagonally at the centre, where the four tiles meet: (99, 50) is the
    // top right pixel of tile 0 and (100, 49) the bottom left one of tile 3. A shift by one pixel
    // would give another colour.
    EXPECT_EQ(joined.pixel(99, 50), colors[0]);
    EXPECT_EQ(joined.pixel(100, 49), colors[3]);

    // Three tiles cannot fill four cells, and the answer is a null image, not a partly filled one.
    EXPECT_TRUE(kyStitchImageTiles(tiles.mid(0, 3), 2, 2).isNull()) << "a tile missing";
    EXPECT_TRUE(kyStitchImageTiles({}, 1, 1).isNull());
    EXPECT_EQ(kyStitchImageTiles(tiles.mid(1, 1), 1, 1), tiles.at(1)) << "one tile is that tile";
    // One column of two rows uses tiles 0 and 1 only: 100 wide and 50 + 50 high.
    EXPECT_EQ(kyStitchImageTiles(tiles, 1, 2).size(), QSize(100, 100)) << "tiles beyond the grid are left out";
}

TEST(KyStitchImageTiles, CopiesStayInsideTheResult)
{
    QImage wide(100, 10, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QImage tall(10, 100, QImage::Format_RGB32);
    tall.fill(Qt::green);
    // 110 x 110; the second row starts at the top of the short tile below it, so its tall tile
    // reaches 90 rows above the result: only its bottom 10 rows are copied.
    const QImage joined = kyStitchImageTiles({tall, wide, wide, tall}, 2, 2);
    ASSERT_EQ(joined.size(), QSize(110, 110));
    // The clipped tall tile shows at x 100 to 109 and y 0 to 9. Beside it lies the wide tile at x
    // 0 to 99, and below that the first tall tile at y 10 to 109.
    EXPECT_EQ(joined.pixel(105, 5), QColor(Qt::green).rgb());
    EXPECT_EQ(joined.pixel(50, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(joined.pixel(5, 50), QColor(Qt::green).rgb());

    struct Case
    {
        const char* what;
        int x, y;
        bool refused;
        QRgb corner;
    };
    // The target is 4 x 4 and the tile 3 x 3. Placed at (2, 2) it lands with 2 x 2 pixels, at (3,
    // 3) with one, and both cover the corner (3, 3). An x or y of 4 starts outside: the copy is
    // refused with a warning and the corner stays black.
    const Case cases[] = {
        {"inside", 2, 2, false, qRgb(0, 0, 255)},
        {"cut at the right and bottom", 3, 3, false, qRgb(0, 0, 255)},
        {"at the right edge", 4, 0, true, qRgb(0, 0, 0)},
        {"below the bottom", 0, 4, true, qRgb(0, 0, 0)},
    };
    QImage tile(3, 3, QImage::Format_RGB32);
    tile.fill(qRgb(0, 0, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage result(4, 4, QImage::Format_RGB32);
        result.fill(qRgb(0, 0, 0));
        // Made anew for each case, so a warning from one case is not taken for the next.
        KyMessageCatcher catcher;
        kyCopyPixels(result, c.x, c.y, tile);
        // Checked both ways: a refused copy must warn, and a copy that is merely cut must not.
        EXPECT_EQ(catcher.hasWarning(QStringLiteral("Illegal rectangle specified for copyPixels()")), c.refused);
        EXPECT_EQ(result.pixel(3, 3), c.corner);
    }
}
