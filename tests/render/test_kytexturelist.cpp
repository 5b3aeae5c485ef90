// The image manager's textures: one texture per file, names that differ in letter case alone,
// the texture names left for deletion, the batched preparation by a recording renderer with
// shortened waits, the reports, the renderer's copies and the user's files, and auto refresh.
#include "kyapptestcore.h"
#include "kymaterialtestmaps.h"
#include "kymessagecatcher.h"
#include "kytestframe.h"
#include "kysignalcount.h"
#include "kytesthome.h"
#include "kytestrenderer.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "render/kyimagemgr.h"
#include "render/kyrendermgr.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes down each texture it is asked to prepare, with the time; answers at once (as the base
// does), later, or never.
class KyPrepRenderer : public KyTestRenderer
{
public:
    enum Answer { Now, Later, Never };
    Answer answer = Now;
    // When empty, the file passed in is itself reported as the copy. Otherwise prepared.tex is
    // written into this folder and reported. The name is fixed, so two textures prepared with the
    // same folder would share one file.
    QString copyFolder;
    // The pointers are kept for comparison and hold no reference to the texture. The times are
    // milliseconds since the renderer was made, so a case can compare them with its own readings
    // of clock.
    std::vector<std::pair<const KyTexture*, qint64>> asked;
    QElapsedTimer clock;

    KyPrepRenderer() { clock.start(); }
    void prepareImage(const KyTexture* image, const QString& filename) override
    {
        asked.emplace_back(image, clock.elapsed());
        const QString copy = copyFolder.isEmpty() ? filename : copyFolder + QStringLiteral("/prepared.tex");
        if (!copyFolder.isEmpty())
            KyTestHome::writeFile(copy, "prepared");
        // With Later the report comes from the event loop 150 ms on, so the case has to keep the
        // loop running and the texture alive: the lambda holds a bare pointer. The renderer is the
        // timer's context, so destroying it drops a report still to come.
        if (answer == Now)
            KyRenderer::prepareImage(image, copy);
        else if (answer == Later)
            QTimer::singleShot(150, this, [this, image, copy]() { emit imagePrepared(image, copy); });
    }
};

class KyTextureListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        images = kyApp->getImageMgr();
        // first.png is written only to learn the folder the test maps go to. No texture is made
        // for it, so the image counts in the cases start at zero.
        folder = QFileInfo(kyWriteTestMap(QStringLiteral("first.png"))).path();
    }
    // The waits are set through a static call and would outlast the fixture. The first is the wait
    // before queued textures are prepared, the second the interval between refresh checks; both
    // are made long again so that a shortened one does not leak into the next case.
    void TearDown() override { KyImageMgr::setWaitsForTesting(5000, 10000); }

    static QString writeImage(const QString& name) { return kyWriteTestMap(name); }

    KyAppTestCore core;
    KyImageMgr* images = nullptr;
    QString folder;
};

} // namespace

TEST_F(KyTextureListTest, OneTexturePerFile)
{
    const QString path = writeImage(QStringLiteral("one.png"));
    // Counting starts before the first getImage(), so that making the texture gives the count of 1
    // and taking it off the list gives 2.
    KySignalCount changed(images, &KyImageMgr::imageListChanged);
    // This is the only lasting reference to the texture. The manager's list does not keep it
    // alive, which is why clearing the pointer further down empties the list.
    KyTSharedPointer<KyTexture> first(images->getImage(path));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(images->getImage(path), first);
    EXPECT_EQ(images->getImage(folder + QStringLiteral("/./one.png")), first) << "the cleaned path";
    EXPECT_EQ(images->getNumImages(), 1);
    EXPECT_EQ(changed.count(), 1);

    EXPECT_EQ(images->getImage(folder + QStringLiteral("/missing.png")), nullptr);
    EXPECT_EQ(images->getNumImages(), 1);
    EXPECT_EQ(changed.count(), 1) << "nothing made, nothing announced";

    first = nullptr;
    EXPECT_EQ(images->getNumImages(), 0) << "the last reference takes the texture off the list";
    EXPECT_EQ(changed.count(), 2);
    // findImage() only looks through the list and makes nothing, so it answers null although
    // one.png is still on disk.
    EXPECT_EQ(images->findImage(path), nullptr);
}

TEST_F(KyTextureListTest, LetterCaseMattersWhereTheFilesDiffer)
{
    // Both files have to exist side by side, so this case needs a file system that tells letter
    // case apart.
    const QString upper = writeImage(QStringLiteral("A.png"));
    const QString lower = writeImage(QStringLiteral("a.png"));
    KyTSharedPointer<KyTexture> a(images->getImage(upper));
    KyTSharedPointer<KyTexture> b(images->getImage(lower));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "two files, two textures";
    EXPECT_EQ(images->findImage(upper), a);
    EXPECT_EQ(images->findImage(lower), b);

    // A scene written where names ignore case names the file in other letters.
    const QString only = writeImage(QStringLiteral("Skin.PNG"));
    KyTSharedPointer<KyTexture> skin(images->getImage(only));
    // No file is called skin.png, so the lookup falls back to a comparison that ignores case and
    // finds Skin.PNG. The checks on A.png and a.png show that an exact match wins where there is
    // one.
    EXPECT_EQ(images->findImage(folder + QStringLiteral("/skin.png")), skin);
    // getImage() has to use the same fallback, or it would answer null or list the file twice. The
    // count stays at 3: A.png, a.png and Skin.PNG.
    EXPECT_EQ(images->getImage(folder + QStringLiteral("/SKIN.png")), skin);
    EXPECT_EQ(images->getNumImages(), 3);
    {
        KyMessageCatcher catcher;
        EXPECT_EQ(images->findImage(QString()), nullptr);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty path passed to KyImageMgr::findImage()")));
    }
}

// The user is asked through the main window, so this case runs with the interface.
TEST(KyTextureListFiles, ALayeredImagesFilesAreLocatedBeforeItsTextureIsMade)
{
    // The layer file moved; the user points at its new place and lets the file be rewritten.
    const QString contentDir = KyTestHome::path() + QStringLiteral("/content");
    QDir().mkpath(contentDir + QStringLiteral("/Textures"));
    const QString located = contentDir + QStringLiteral("/Textures/moved.png");
    QImage pixels(2, 2, QImage::Format_RGB32);
    pixels.fill(qRgb(30, 60, 90));
    ASSERT_TRUE(pixels.save(located, "PNG"));
    const QString ksi = KyTestHome::path() + QStringLiteral("/moved.ksi");
    // The layer names a file that does not exist, which is what makes getImage() ask for its new
    // place.
    ASSERT_TRUE(KyTestHome::writeFile(ksi, "<KAVStudioLayeredImage><Version>1.1</Version><Layers><KyImageFileLayer>"
                                           "<Path>/old/place/gone.png</Path></KyImageFileLayer></Layers></KAVStudioLayeredImage>"));
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyImageMgr* images = kyApp->getImageMgr();
        kyApp->getContentMgr()->removeAllContentDirectories();
        kyApp->getContentMgr()->addContentDirectory(contentDir);
        KyMessageService::clearRequests();
        KyMessageService::clearAnswers();
        // The answers are used up in the order of the questions: a button, the path of the located
        // file, a button. They have to be queued before getImage(), which asks during the call,
        // and the count of three requests below shows that each met its own question.
        KyMessageService::queueAnswer(0);
        KyMessageService::queueTextAnswer(located);
        KyMessageService::queueAnswer(0);
        // The file is read inside the signal handler, at the moment the texture joins the list.
        // Reading it after getImage() returned would show that it was rewritten, but not that this
        // came first.
        QByteArray whenListed;
        // The handler writes to whenListed, and the list changes once more when the texture goes
        // at the end of this block. The reverse order of destruction keeps that sound: first the
        // texture, then context with the connection, then whenListed.
        QObject context;
        QObject::connect(images, &KyImageMgr::imageListChanged, &context, [&] { whenListed = KyTestHome::readFile(ksi); });
        KyTSharedPointer<KyTexture> texture(images->getImage(ksi));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(KyMessageService::requests().size(), 3);
        EXPECT_TRUE(whenListed.contains("moved.png")) << whenListed.toStdString();
        EXPECT_FALSE(whenListed.contains("/old/place")) << "rewritten before the texture joined the list";
    }));
}

TEST_F(KyTextureListTest, NamesOfDestroyedTexturesWaitForTheViewport)
{
    // The frame provides the GL functions and is declared before the textures, so it is still
    // there when they are destroyed.
    KyFrame frame;
    ASSERT_TRUE(frame.ok);
    auto isTexture = [&](GLuint name) { return frame.gl->glIsTexture(name) == GL_TRUE; };
    // 130 textures with both maps: 260 names, more than a list of 256 would hold.
    std::vector<GLuint> names;
    std::vector<KyTSharedPointer<KyTexture>> textures;
    for (int i = 0; i < 130; ++i) {
        textures.emplace_back(images->getImage(writeImage(QStringLiteral("t%1.png").arg(i))));
        // Each setter leaves its map bound, so the binding query gives the name just made. Texture
        // i therefore owns names[2 * i] for the colour and names[2 * i + 1] for the transparency.
        for (bool alpha : {false, true}) {
            alpha ? textures.back()->setGLTransparency() : textures.back()->setGLTexture();
            GLint name = 0;
            frame.gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
            names.push_back(GLuint(name));
        }
    }
    // The first texture owns names 0 and 1. Destroying it only moves them to the manager's list,
    // and deleteUnusedTextureObjects() does the GL deletion. names[2], of the second texture, has
    // to survive that.
    textures.front() = nullptr;
    EXPECT_EQ(images->getNumReleasedTextureNames(), 2);
    EXPECT_TRUE(isTexture(names[0]) && isTexture(names[1])) << "kept until the viewport deletes them";
    images->deleteUnusedTextureObjects();
    EXPECT_EQ(images->getNumReleasedTextureNames(), 0);
    EXPECT_FALSE(isTexture(names[0]));
    EXPECT_FALSE(isTexture(names[1]));
    EXPECT_TRUE(isTexture(names[2]));

    textures.clear();
    // 129 textures are left with two names each, which makes 258. The list has to take them all in
    // one go, without dropping any.
    EXPECT_EQ(images->getNumReleasedTextureNames(), 258);
    images->deleteUnusedTextureObjects();
    EXPECT_EQ(images->getNumReleasedTextureNames(), 0);
    int left = 0;
    for (GLuint name : names)
        left += isTexture(name) ? 1 : 0;
    EXPECT_EQ(left, 0) << "every name deleted";
}

TEST_F(KyTextureListTest, QueuedTexturesAreHandedOverInOnePassAfterTheLastWait)
{
    const int wait = 800;
    KyImageMgr::setWaitsForTesting(wait, 10000);
    KyPrepRenderer renderer;
    std::vector<KyTSharedPointer<KyTexture>> textures;
    ASSERT_TRUE(core.run([&]() {
        // Without an active renderer the queue stays.
        textures.emplace_back(images->getImage(writeImage(QStringLiteral("early.png"))));
        // The condition is never true, so this just runs the event loop for 1100 ms. That is
        // longer than the wait of 800 ms, so the wait runs out with no renderer to take the
        // texture.
        KyAppTest::waitFor([] { return false; }, wait + 300);
        EXPECT_EQ(images->getNumQueuedImages(), 1);
        EXPECT_TRUE(renderer.asked.empty());

        kyApp->getRenderMgr()->setActiveRenderer(&renderer);
        QElapsedTimer since;
        // The textures come 200 ms apart, well inside the wait. Were it not restarted, a pass
        // begun by the first of them would come about 400 ms after the third, and the check for at
        // least 750 ms would fail.
        for (int i = 0; i < 3; ++i) {
            KyAppTest::waitFor([] { return false; }, 200);
            textures.emplace_back(images->getImage(writeImage(QStringLiteral("q%1.png").arg(i))));
            since.start();
        }
        // Read from the renderer's own clock, so that it can be subtracted from the recorded
        // times. It is taken just after the third texture was queued, so the measured gap comes
        // out slightly short; the 50 ms of slack cover that.
        const qint64 third = renderer.clock.elapsed();
        EXPECT_TRUE(renderer.asked.empty()) << "each texture restarts the wait";
        // Four are expected: early.png, which stayed in the queue while no renderer was active,
        // and the three added since.
        ASSERT_TRUE(KyAppTest::waitFor([&] { return renderer.asked.size() == 4; }, 5000));
        for (const auto& [texture, at] : renderer.asked)
            EXPECT_GE(at - third, wait - 50) << "one pass, a whole wait after the third";
        // With a wait of its own for each texture, the requests would lie about 200 ms apart like
        // the calls that queued them. A spread of at most 20 ms shows a single pass.
        EXPECT_LE(renderer.asked.back().second - renderer.asked.front().second, 20);
        EXPECT_EQ(renderer.asked.front().first, textures.front()) << "in the order queued";
        EXPECT_EQ(images->getNumQueuedImages(), 0);
        EXPECT_EQ(images->getNumPendingImages(), 0) << "the reports came";
        EXPECT_EQ(textures[1]->getTempFilename(), textures[1]->getFilename());
    }));
}

TEST_F(KyTextureListTest, PrepareAllImagesWaitsForTheReportsWithAProgress)
{
    KyPrepRenderer renderer;
    renderer.answer = KyPrepRenderer::Later;
    ASSERT_TRUE(core.run([&]() {
        kyApp->getRenderMgr()->setActiveRenderer(&renderer);
        // No texture has been made yet, so the call has to return without starting a progress or
        // writing its line to the log.
        images->prepareAllImages(&renderer);
        kyApp->flushLogBuffer();
        EXPECT_FALSE(KyAppTest::readLog().contains(QStringLiteral("Optimizing Images..."))) << "nothing to do";

        KyTSharedPointer<KyTexture> texture(images->getImage(writeImage(QStringLiteral("p.png"))));
        bool progressSeen = false;
        // prepareAllImages() does not return until the report is in, so the progress can only be
        // seen from a timer that fires meanwhile. At 20 ms the probe has several chances within
        // the 150 ms the renderer takes, and the flag stays set once it has seen the progress.
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { progressSeen = progressSeen || kyApp->progressIsActive(); });
        probe.start(20);
        // The report and the probe both depend on timers, so this call has to run the event loop
        // while it waits. When it returns, the progress is closed and nothing is pending.
        images->prepareAllImages(&renderer);
        EXPECT_TRUE(progressSeen);
        EXPECT_FALSE(kyApp->progressIsActive());
        EXPECT_EQ(images->getNumPendingImages(), 0);
        EXPECT_EQ(texture->getTempFilename(), texture->getFilename());
        kyApp->flushLogBuffer();
        EXPECT_TRUE(KyAppTest::readLog().contains(QStringLiteral("Optimizing Images...")));

        // A copy that went missing is prepared again.
        renderer.answer = KyPrepRenderer::Now;
        // The texture counts as prepared because it has a copy name, but no such file exists.
        // prepareAllImages() has to look at the disk and not just at the name, hence the one new
        // request.
        texture->setTempFilename(folder + QStringLiteral("/gone.tex"));
        renderer.asked.clear();
        images->prepareAllImages(&renderer);
        EXPECT_EQ(renderer.asked.size(), 1u);

        KyMessageCatcher catcher;
        // The texture's preparation was already reported, so it is no longer pending. A second
        // report is answered with a warning and must not replace the copy name.
        images->imagePrepared(texture, QStringLiteral("late.tex"));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Image %1 not found in the list in KyImageMgr::imagePrepared()")
                                           .arg(texture->getFilename())))
            << catcher.all().join(QLatin1Char('\n')).toStdString();
        EXPECT_NE(texture->getTempFilename(), QStringLiteral("late.tex"));
    }));
}

TEST_F(KyTextureListTest, OnlyTheRenderersOwnCopyIsDeletedWithTheTexture)
{
    KyPrepRenderer renderer;
    ASSERT_TRUE(core.run([&]() {
        kyApp->getRenderMgr()->setActiveRenderer(&renderer);
        // A renderer that prepares nothing reports the user's file as its copy.
        const QString user = writeImage(QStringLiteral("user.png"));
        KyTSharedPointer<KyTexture> texture(images->getImage(user));
        images->prepareAllImages(&renderer);
        EXPECT_EQ(texture->getTempFilename(), user);
        // Here the copy name is the user's own file. Deleting whatever the texture holds as its
        // copy would destroy the user's image.
        texture = nullptr;
        EXPECT_TRUE(QFile::exists(user)) << "the user's image stays";

        renderer.copyFolder = kyApp->getTempPath();
        const QString other = writeImage(QStringLiteral("other.png"));
        texture = images->getImage(other);
        images->prepareAllImages(&renderer);
        // The name is taken while the texture still exists, as the file has to be looked for after
        // the texture is gone.
        const QString copy = texture->getTempFilename();
        EXPECT_TRUE(copy.startsWith(kyApp->getTempPath())) << copy.toStdString();
        EXPECT_TRUE(QFile::exists(copy));
        texture = nullptr;
        EXPECT_FALSE(QFile::exists(copy)) << "the renderer's copy goes with the texture";
        EXPECT_TRUE(QFile::exists(other));

        // A copy outside the temp folder is nobody's to delete.
        renderer.copyFolder = folder;
        texture = images->getImage(writeImage(QStringLiteral("third.png")));
        images->prepareAllImages(&renderer);
        // This is prepared.tex in the test map folder, a different file from third.png. So it is
        // the place outside the temp folder that keeps it, not its being the user's image.
        const QString outside = texture->getTempFilename();
        texture = nullptr;
        EXPECT_TRUE(QFile::exists(outside));
    }));
}

TEST_F(KyTextureListTest, AutoRefresh)
{
    KyImageMgr::setWaitsForTesting(5000, 50);
    KySignalCount toggled(images, &KyImageMgr::autoRefreshChanged);
    images->setAutoRefreshOn(true);
    // Setting the same state again must not emit the signal, so the count stays at 1.
    images->setAutoRefreshOn(true);
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_TRUE(images->isAutoRefreshOn());

    // A texture whose file changes shows it once a refresh event came.
    const QString path = writeImage(QStringLiteral("r.png"));
    KyTSharedPointer<KyTexture> texture(images->getImage(path));
    {
        // Loading the map needs the frame's GL functions. Once loaded, the colour map is no longer
        // stale, which gives the later check a known start.
        KyFrame frame;
        ASSERT_TRUE(frame.ok);
        texture->setGLTexture();
        ASSERT_EQ(texture->getFlags() & KyTexture::ColorStale, 0);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file was written a moment ago, so a new time of now could be equal to the one the
    // texture knows. A minute ahead is a clear difference. QFile sets the time only on an open
    // file.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();

    // While the first event is being delivered, six more ticks pass in a nested loop: as long as
    // it has not reached the manager, they post no other.
    int events = 0;
    int nested = 0;
    // Watches the manager's events without taking any: each path returns false, so the event goes
    // on to the manager. A depth above zero means that the first event is still held back in the
    // nested loop, and a refresh event arriving then is counted as nested.
    struct Counter : QObject
    {
        int* count;
        int* nested;
        int depth = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::Type(1013))
                return false;
            ++*count;
            if (depth > 0) {
                ++*nested;
                return false;
            }
            if (*count == 1) {
                ++depth;
                KyAppTest::waitFor([] { return false; }, 300);
                --depth;
            }
            return false;
        }
    } counter;
    counter.count = &events;
    counter.nested = &nested;
    images->installEventFilter(&counter);
    // Six intervals of 50 ms pass here, outside core.run(), and the file has already changed.
    // Neither an event nor the stale flag may come of it.
    KyAppTest::waitFor([] { return false; }, 300);
    EXPECT_EQ(events, 0) << "no refresh while the application is not running";
    EXPECT_EQ(texture->getFlags() & KyTexture::ColorStale, 0);

    ASSERT_TRUE(core.run([&]() {
        // One event is not enough: the filter sees it before the manager does. When the second
        // arrives, the first has been handled, so posting has resumed and the texture must be
        // marked stale.
        EXPECT_TRUE(KyAppTest::waitFor([&] { return events > 1; }, 3000));
        EXPECT_EQ(nested, 0) << "one refresh event waits at a time";
        EXPECT_TRUE(texture->getFlags() & KyTexture::ColorStale) << "the event refreshed the texture";
    }));
    images->removeEventFilter(&counter);
    // The texture goes before the core, since its release takes it off the manager's list. The
    // settings are read after core.destroy(), when the stored value is expected in the file.
    texture = nullptr;
    core.destroy();
    const QStringList stored = KyAppTest::readSettingsWithPython();
    EXPECT_TRUE(stored.contains(QStringLiteral("General/ImageRefresh=true"))) << stored.join(QLatin1Char('\n')).toStdString();
}
