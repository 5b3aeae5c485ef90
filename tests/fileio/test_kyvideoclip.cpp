// The video clip's frames, size, rate and sound track, and the multimedia manager's registry of
// movie writers with its folders.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestmedia.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "fileio/kyaviexporter.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kyvideoclip.h"
#include "fileio/kywinaudioclip.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>

#include <gtest/gtest.h>

namespace {

// Format_RGB32 has no alpha of its own and pixel() gives 0xff for it, so colours written as
// 0xffrrggbb compare equal when read back.
QImage kySolid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(KyVideoClip, ArgumentsBelowOneBecomeOneWithAWarningEach)
{
    KyMessageCatcher catcher;
    KyVideoClip clip(0, -5, 0);
    EXPECT_EQ(clip.getWidth(), 1);
    EXPECT_EQ(clip.getHeight(), 1);
    EXPECT_EQ(clip.getFrameRate(), 1);
    // All three arguments are put right on their own, so there is one warning for each, in the
    // order width, height, rate.
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("KyVideoClip::KyVideoClip() called with invalid width."),
                                               QStringLiteral("KyVideoClip::KyVideoClip() called with invalid height."),
                                               QStringLiteral("KyVideoClip::KyVideoClip() called with invalid rate.")}));
    catcher.clear();
    // The setter follows the same rule as the constructor, but with its own name in the warning.
    clip.setFrameRate(-3);
    EXPECT_EQ(clip.getFrameRate(), 1);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("KyVideoClip::setFrameRate() called with invalid rate.")});
    catcher.clear();
    KyVideoClip good(640, 480, 25);
    EXPECT_EQ(good.getWidth(), 640);
    EXPECT_EQ(good.getFrameRate(), 25);
    // Valid arguments have to be silent; otherwise the warnings above would say nothing about the
    // bad ones.
    EXPECT_TRUE(catcher.isEmpty());
}

TEST(KyVideoClip, TheFirstImageSizesADefaultClipAndFramesComeBackAsAppended)
{
    const QString file = KyTestHome::path() + QStringLiteral("/frame.png");
    // PNG loses nothing, so the colour can be compared exactly after it was written and read.
    ASSERT_TRUE(kySolid(8, 6, 0xff336699).save(file));

    KyVideoClip clip;
    EXPECT_EQ(clip.getFrameRate(), 30);
    // A frame given as a file is kept by its name and read when it is asked for, which the deleted
    // file further down shows.
    clip.appendFrameFile(file);
    EXPECT_EQ(clip.getWidth(), 0) << "a file frame gives no size";
    QImage red = kySolid(4, 3, 0xffff0000);
    // The first frame given as an image sets the size of a clip made without one: 4 x 3 here,
    // although a file frame of 8 x 6 came before it.
    clip.appendFrame(red);
    clip.appendFrame(kySolid(10, 10, 0xff00ff00));
    EXPECT_EQ(clip.getWidth(), 4);
    EXPECT_EQ(clip.getHeight(), 3) << "later images do not change it";
    ASSERT_EQ(clip.getNumFrames(), 3);
    // Changes the caller's image after the append; the frame in the clip has to stay red.
    red.fill(0xff0000ff);
    EXPECT_EQ(clip.getFrame(1).pixel(0, 0), 0xffff0000u) << "the clip holds its own copy";
    // Frame 0 comes back in the file's own size and is not fitted to the clip's 4 x 3.
    EXPECT_EQ(clip.getFrame(0).size(), QSize(8, 6));
    EXPECT_EQ(clip.getFrame(0).pixel(2, 2), 0xff336699u);

    // A file deleted after appending reads as nothing, quietly; an index outside warns.
    ASSERT_TRUE(QFile::remove(file));
    KyMessageCatcher catcher;
    EXPECT_TRUE(clip.getFrame(0).isNull());
    EXPECT_TRUE(catcher.isEmpty());
    // The two indexes just outside the valid range 0 to 2. They give the same empty image as the
    // deleted file, so the warning is what tells the two cases apart.
    for (int index : {-1, 3}) {
        catcher.clear();
        EXPECT_TRUE(clip.getFrame(index).isNull());
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyVideoClip::getFrame()")});
    }
}

TEST(KyVideoClip, TheSoundTrackIsReferencedOnce)
{
    auto* audio = new KyWinAudioClip();
    // With this reference the count starts from 1, so the clip's own shows as 2 and the object
    // outlives the inner block.
    audio->ref();  // the test's own
    {
        KyVideoClip clip;
        clip.setAudio(audio, 0);
        EXPECT_EQ(audio->getRefCount(), 2);
        // Setting the same sound again changes its start time and leaves the count at 2; a
        // reference added on each call would keep the sound alive for good.
        clip.setAudio(audio, 9600);
        EXPECT_EQ(audio->getRefCount(), 2);
        EXPECT_EQ(clip.getAudioStartTime(), 9600);
        // nullptr takes the sound track away and gives its reference back.
        clip.setAudio(nullptr, 0);
        EXPECT_EQ(audio->getRefCount(), 1);
        EXPECT_EQ(clip.getAudio(), nullptr);
        clip.setAudio(audio, 160);
        EXPECT_EQ(audio->getRefCount(), 2);
    }
    EXPECT_EQ(audio->getRefCount(), 1) << "destroying the clip lets go of it";

    // A clip that only the movie refers to goes with the movie's reference to it.
    bool gone = false;
    auto* only = new KyWinAudioClip();
    QObject::connect(only, &QObject::destroyed, [&gone] { gone = true; });
    {
        KyVideoClip clip;
        clip.setAudio(only, 0);
        // The movie holds the single reference here. Letting go of the old sound before taking the
        // new one would bring the count from 1 to 0 and delete the object while it is being set
        // again.
        clip.setAudio(only, 4800);
    }
    EXPECT_TRUE(gone);
    // Drops the last reference, the one that the test took at the start.
    audio->unref();
}

TEST(KyMultiMediaMgr, TheAviWriterIsRegisteredAndChosenByExtension)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(KyMultiMediaMgr::getNumVideoExporters(), 1) << "the system's own writer";
    QString ext, desc;
    KyMultiMediaMgr::getVideoExporterInfo(0, ext, desc);
    EXPECT_EQ(ext, QStringLiteral("avi"));
    EXPECT_EQ(desc, QStringLiteral("AVI Movie"));
    {
        // The extension is matched without regard to case. The caller owns the exporter it gets,
        // so it goes into a unique_ptr.
        const std::unique_ptr<KyVideoExporter> exporter(KyMultiMediaMgr::findVideoExporter(QStringLiteral("/x/movie.AVI")));
        ASSERT_NE(exporter, nullptr);
        EXPECT_TRUE(exporter->isFileExporter());
        EXPECT_EQ(exporter->getOptionsFrame(), nullptr);
        EXPECT_NE(qobject_cast<KyAviExporter*>(exporter.get()), nullptr);
    }
    KyFileFilter filter;
    // The second argument names the writer to be chosen at first by its description; with one
    // writer that is filter 0.
    KyMultiMediaMgr::makeVideoExportFileFilter(filter, QStringLiteral("AVI Movie"));
    ASSERT_EQ(filter.getNumFilters(), 1);
    EXPECT_EQ(filter.getExtensions(0), QStringList{QStringLiteral("avi")});
    EXPECT_EQ(filter.getDefaultFilter(), 0);

    // Bad indexes and names: nothing is made, the outputs stay.
    KyMessageCatcher catcher;
    // Both outputs get a known text, so that a call that cleared them would show.
    ext = desc = QStringLiteral("kept");
    // The index equals the number of writers, so it is the first one past the end.
    KyMultiMediaMgr::getVideoExporterInfo(1, ext, desc);
    EXPECT_EQ(ext, QStringLiteral("kept"));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Exporter index out of range in KyMultiMediaMgr::getVideoExporterInfo()")));
    // A bad index gives a null pointer and is reported here as a debug message, while
    // getVideoExporterInfo() gives a warning for it.
    EXPECT_EQ(KyMultiMediaMgr::getVideoExporter(-1), nullptr);
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Exporter index out of range in KyMultiMediaMgr::getVideoExporter()")));
    EXPECT_EQ(KyMultiMediaMgr::findVideoExporter(QString()), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty filename passed to KyMultiMediaMgr::findVideoExporter()")));
    // A name without an extension matches no writer.
    EXPECT_EQ(KyMultiMediaMgr::findVideoExporter(QStringLiteral("movie")), nullptr);
    // A class of neither kind is turned away.
    catcher.clear();
    // A sound clip is a registered class, but neither reads sounds for the manager nor writes
    // movies, so its factory is refused and the counts stay as they are.
    KyMultiMediaMgr::addClass(KyApp::findClassFactory(QStringLiteral("KyWinAudioClip")));
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("Attempted to add a class factory of type KyWinAudioClip to KyMultiMediaMgr")});
    EXPECT_EQ(KyMultiMediaMgr::getNumAudioImporters(), 1);
}

TEST(KyMultiMediaMgr, ExportsByNameOrIndexAndKeepsTheFolderOfTheLastSuccess)
{
    const QString folder = KyTestHome::path() + QStringLiteral("/movies");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString sounds = KyTestHome::path() + QStringLiteral("/sounds");
    // Has to be written before the core starts, because the manager reads its folders at that
    // time.
    KyAppTest::writeSettings({QStringLiteral("AudioImportDir=") + sounds});
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        KyMultiMediaMgr* mgr = kyApp->getMultiMediaMgr();
        EXPECT_EQ(mgr->getAudioClipLoadPath(), sounds) << "read at the start";
        EXPECT_EQ(mgr->getVideoClipSavePath(), QString());
        KyVideoClip clip;
        clip.appendFrame(kySolid(16, 16, 0xff808080));
        // 0 means success, and with no index given the writer is found by the extension.
        ASSERT_EQ(mgr->exportVideoClip(folder + QStringLiteral("/first.avi"), clip), 0u);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/first.avi")));
        // The folder is taken from the path of the exported file, and only after the export
        // succeeded.
        EXPECT_EQ(mgr->getVideoClipSavePath(), folder);

        // An index of -1 lets the extension choose the writer: .mov finds none, while b.avi finds
        // one that cannot write into a folder that does not exist. Index 1 is one past the single
        // writer, 0. The last function reads the save path, which is to stay at the folder of
        // first.avi.
        KyTestMedia::expectFailures(
            {
                {"empty name", QString(), -1, KY_ILLEGAL_ARGUMENT, "Empty filename passed to KyMultiMediaMgr::exportVideoClip()"},
                {"index past the writers", QStringLiteral("/tmp/x.avi"), 1, KY_ILLEGAL_ARGUMENT,
                 "Exporter index out of range in KyMultiMediaMgr::exportVideoClip()"},
                {"no writer of the extension", KyTestHome::path() + QStringLiteral("/a.mov"), -1, KY_OPERATION_FAILED,
                 nullptr},
                {"the writer fails", KyTestHome::path() + QStringLiteral("/none/b.avi"), -1, KY_OPERATION_FAILED, nullptr},
            },
            [&](const KyTestMedia::Failure& c) { return mgr->exportVideoClip(c.name, clip, c.index); },
            [mgr] { return mgr->getVideoClipSavePath(); });
        EXPECT_FALSE(QFile::exists(KyTestHome::path() + QStringLiteral("/a.mov")));

        // By index, the name takes the writer's extension.
        ASSERT_EQ(mgr->exportVideoClip(KyTestHome::path() + QStringLiteral("/second.mov"), clip, 0), 0u);
        EXPECT_TRUE(QFile::exists(KyTestHome::path() + QStringLiteral("/second.avi")));
        EXPECT_EQ(mgr->getVideoClipSavePath(), KyTestHome::path());
    }
    // The folders go to the settings at the end and come back at the next start.
    QSettings stored(KyTestHome::settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("VideoExportDir")).toString(), KyTestHome::path());
    EXPECT_EQ(stored.value(QStringLiteral("AudioImportDir")).toString(), sounds);
    {
        // A second start in the same home has to find the folder again through the settings alone.
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        EXPECT_EQ(kyApp->getMultiMediaMgr()->getVideoClipSavePath(), KyTestHome::path());
    }
}
