// Sound tracks from files python3's wave module wrote: their times, rate and playback, the WAV
// importer's procedure, the clip's section in scene files and the multimedia manager's import.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytestaudiooutput.h"
#include "kytesthome.h"
#include "kytestmedia.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "elements/kyscene.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kywavefile.h"
#include "fileio/kywavimporter.h"
#include "fileio/kywinaudioclip.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// A clip of another kind: the WAV importer cannot fill it.
class KyOtherAudioClip : public KyAudioClip
{
public:
    void setCurrentPosition(KyTime) override {}
    void setRate(double) override {}
    KyTime getLength() const override { return 0; }
    KyTime getCurrentPosition() const override { return 0; }
    double getRate() const override { return 1.0; }
    void play() override {}
    void pause() override {}
    void reset() override {}
    // Reports success, so the failure the import test expects cannot come from the clip's own
    // opening.
    unsigned int openFile(const QString&) override { return 0; }
};

bool kyNoAudioOutput()
{
    return !kyTestHasAudioOutput();
}

} // namespace

// Starts an application core for each test and gives it a sound folder in the test home. Tests
// write their WAV files there with wav() and compare log lines from a mark taken with logSince().
class KyAudioImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use kyApp
        // and kyScene without checking them.
        ASSERT_TRUE(core.init());
        folder = KyTestHome::path() + QStringLiteral("/snd");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // A file of the python writer, in the test's sound folder.
    QString wav(const QString& name, double seconds, int rate, int channels = 2, int sampleBytes = 2)
    {
        const QString path = folder + QLatin1Char('/') + name;
        QString error;
        // ASSERT cannot be used in a function that returns a value. The path is returned even when
        // writing failed, and the opening that follows then fails as well.
        EXPECT_TRUE(KyTestMedia::writeWav(path, seconds, rate, channels, sampleBytes, &error)) << error.toStdString();
        return path;
    }

    // The log from line start on; logSince(0).size() marks where a step begins.
    QStringList logSince(qsizetype start)
    {
        // Lines still in the buffer would otherwise be missing, and a later step would count them
        // as its own.
        kyApp->flushLogBuffer();
        return KyAppTest::logLines().mid(start);
    }

    // As a member it outlives the locals of the test body, so clips made there are destroyed while
    // the application still exists.
    KyAppTestCore core;
    QString folder;
};

TEST_F(KyAudioImportTest, LengthPositionAndRateOfAWrittenFile)
{
    // 44100 Hz, 16-bit stereo: 176400 bytes a second.
    KyWinAudioClip clip;
    ASSERT_EQ(clip.openFile(wav(QStringLiteral("three.wav"), 3.0, 44100)), 0u);
    EXPECT_EQ(clip.getWaveFile().getAvgBytesPerSecond(), 176400);
    // Times count 4800 ticks a second: 3 s * 4800 = 14400.
    EXPECT_EQ(clip.getLength(), 14400);
    // The same clip opens a second file, longer than the ten seconds the next step seeks to.
    ASSERT_EQ(clip.openFile(wav(QStringLiteral("twelve.wav"), 12.0, 44100)), 0u);
    // 48000 ticks are 10 s. Multiplied by 176400 bytes a second they make 8467200000, above the
    // 4294967296 that 32 bits can count.
    clip.setCurrentPosition(48000);
    EXPECT_EQ(clip.getCurrentPosition(), 48000) << "ten seconds in, past 32 bits once multiplied";

    // A new clip's rate is 1: setting it again touches nothing; twice the rate doubles the
    // frequency of a 22050 Hz file.
    KyWinAudioClip slow;
    ASSERT_EQ(slow.openFile(wav(QStringLiteral("slow.wav"), 0.5, 22050)), 0u);
    // Marked after the file was opened, so that lines logged by the opening do not count against
    // the unchanged rate.
    const qsizetype start = logSince(0).size();
    slow.setRate(1.0);
    EXPECT_EQ(slow.getFrequency(), 22050);
    EXPECT_TRUE(logSince(start).isEmpty());
    slow.setRate(2.0);
    EXPECT_EQ(slow.getRate(), 2.0);
    // With an output present, 44100 Hz is expected just when the device takes it as 16-bit stereo.
    // The test for no output comes first, so create() is not called without one.
    if (kyNoAudioOutput() || KyAudioOutput::create()->supports(44100, 2, 16))
        EXPECT_EQ(slow.getFrequency(), 44100);
    // A rate no frequency can play keeps the frequency before and says so in the log.
    slow.setRate(-1.0);
    EXPECT_EQ(slow.getRate(), -1.0);
    // The frequency kept depends on whether the device took the doubled one before, so the check
    // asks for no exact value.
    EXPECT_NE(slow.getFrequency(), 0);
    EXPECT_GE(KyAppTest::findLine(logSince(start), QStringLiteral("Error setting audio rate ")), 0);
}

TEST_F(KyAudioImportTest, WithoutAnAudioDeviceEverythingButTheSoundWorksAndPlayWarnsOnce)
{
    if (!kyNoAudioOutput())
        GTEST_SKIP() << "this machine has an audio output";
    const QString path = wav(QStringLiteral("voice.wav"), 2.0, 22050);
    KyWinAudioClip clip;
    ASSERT_EQ(clip.openFile(path), 0u);
    EXPECT_EQ(clip.getLength(), 9600);
    // 2400 ticks are half a second, which at 22050 Hz is the whole frame 11025, so the position
    // comes back without rounding.
    clip.setCurrentPosition(2400);
    EXPECT_EQ(clip.getCurrentPosition(), 2400);
    KyMessageCatcher catcher;
    clip.play();
    // The second call must add no warning: the whole list is compared below, and it holds one
    // entry.
    clip.play();
    // The clip counts as playing although nothing sounds, so callers see the same state with and
    // without a device.
    EXPECT_TRUE(clip.isPlaying());
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("No audio output device: playback of \"%1\" is skipped").arg(path)});
    clip.pause();
    EXPECT_FALSE(clip.isPlaying());
}

TEST_F(KyAudioImportTest, FilesThatAreNoWAVAndClipsThatCannotTakeOneFail)
{
    // Not a RIFF file, and a WAV whose byte rate disagrees with its blocks (it would divide
    // every conversion by a wrong number).
    const QString mp3 = folder + QStringLiteral("/song.mp3");
    // The length 10 is given because the header contains zero bytes, at which a plain C string
    // would end.
    ASSERT_TRUE(KyTestHome::writeFile(mp3, QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + QByteArray(500, '\xfb')));
    const QString bad = wav(QStringLiteral("bad.wav"), 0.1, 22050);
    QFile file(bad);
    // ReadWrite keeps the rest of the file, where WriteOnly alone would truncate it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // In the plain WAV header the byte rate is the four bytes at offset 28. For 22050 Hz, 16-bit
    // stereo it was 88200 and now becomes 0, while the block size still says 4 bytes.
    ASSERT_TRUE(file.seek(28));
    ASSERT_EQ(file.write(QByteArray(4, '\0')), 4);
    // Closing flushes the change to disk before a clip opens the file by its path.
    file.close();
    for (const QString& path : {mp3, bad}) {
        SCOPED_TRACE(path.toStdString());
        KyWinAudioClip clip;
        const qsizetype start = logSince(0).size();
        EXPECT_EQ(clip.openFile(path), unsigned(KY_OPERATION_FAILED));
        EXPECT_GE(KyAppTest::findLine(logSince(start),
                                      QStringLiteral("Error creating sound buffer from file, unable to open sound file: ")
                                          + path),
                  0);
        EXPECT_EQ(clip.getLength(), 0);
    }

    KyWavImporter importer;
    KyFileIOSettings options;
    KyMessageCatcher catcher;
    // The file is the damaged one, yet the result blames the argument, so the null pointer is what
    // decides here and not the file.
    EXPECT_EQ(importer.loadAudio(bad, nullptr, options), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL audio clip pointer passed to KyAudioImporter::loadAudio()")});

    // What the reader throws becomes 0x62, shown as thrown.
    const QString good = wav(QStringLiteral("good.wav"), 0.1, 22050);
    KyOtherAudioClip other;
    const qsizetype start = logSince(0).size();
    // The file is good this time, so the clip's type is the one thing that can fail. The log must
    // hold both the text of the failed cast and the importer's own line with the full path.
    EXPECT_EQ(importer.loadAudio(good, &other, options), unsigned(KY_OPERATION_FAILED));
    const QStringList lines = logSince(start);
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("KyBase pointer cast assertion failed!")), 0);
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("Failed to load audio: ") + good), 0);
    KyWinAudioClip clip;
    // The same file and importer succeed with a KyWinAudioClip, which pins the failure above on
    // the other clip class.
    EXPECT_EQ(importer.loadAudio(good, &clip, options), 0u);
    EXPECT_GE(KyAppTest::findLine(logSince(start), QStringLiteral("Loaded audio: good.wav")), 0);
}

TEST_F(KyAudioImportTest, TheSceneFileKeepsTheClipsFileAndLoadingReopensIt)
{
    const QString path = wav(QStringLiteral("track.wav"), 1.0, 22050);
    auto* clip = new KyWinAudioClip();
    ASSERT_EQ(clip->openFile(path), 0u);
    kyScene->setAudio(clip, 3);
    const QString scene = KyTestHome::path() + QStringLiteral("/sound.kav");
    ASSERT_EQ(kyScene->saveScene(scene), 0u);
    kyScene->clear();
    // Makes sure that the clip found after loading comes from the file and is not left over from
    // before.
    ASSERT_EQ(kyScene->getAudio(), nullptr);

    ASSERT_EQ(kyScene->loadScene(scene, KyScene::OpenNew), 0u);
    auto* loaded = qobject_cast<KyWinAudioClip*>(kyScene->getAudio());
    ASSERT_NE(loaded, nullptr) << "made by its factory from the stored class";
    EXPECT_NE(loaded, clip);
    EXPECT_EQ(loaded->getFilename(), path);
    // One second gives 4800 ticks.
    EXPECT_EQ(loaded->getLength(), 4800) << "the file was opened again";
    EXPECT_EQ(kyScene->getAudioStartFrame(), 3);

    // Merged into a scene that has audio, the file asks first; "Keep" (0) keeps the scene's, and
    // "Load" (1) takes the file's.
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        // Keep has to be the first answer: it leaves loaded in the scene, so the second round can
        // set it again. Load puts another clip in its place.
        kyScene->setAudio(loaded, 7);
        // Clearing makes the count of one request below belong to this round. The answer must be
        // queued before loadScene(), because the question comes up during the load.
        KyMessageService::clearRequests();
        KyMessageService::queueAnswer(answer);
        ASSERT_EQ(kyScene->loadScene(scene, KyScene::MergeFile), 0u);
        const QList<KyMessageService::Request> asked = KyMessageService::requests();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].caption, QStringLiteral("Keep Current Audio Settings"));
        EXPECT_EQ(asked[0].buttons, QStringList({QStringLiteral("Keep"), QStringLiteral("Load")}));
        // The start frame goes with the clip: 7 was set on the scene above, 3 is what the file
        // stores.
        EXPECT_EQ(kyScene->getAudioStartFrame(), answer == 0 ? 7 : 3);
        if (answer == 0)
            EXPECT_EQ(kyScene->getAudio(), loaded);
        else
            EXPECT_NE(kyScene->getAudio(), loaded);
    }

    // A file gone since: the name stays, the clip has no sound.
    kyScene->clear();
    ASSERT_TRUE(QFile::remove(path));
    // A missing sound file does not fail the scene: loading still returns 0 and makes the clip.
    ASSERT_EQ(kyScene->loadScene(scene, KyScene::OpenNew), 0u);
    ASSERT_NE(kyScene->getAudio(), nullptr);
    EXPECT_EQ(kyScene->getAudio()->getFilename(), path);
    EXPECT_EQ(kyScene->getAudio()->getLength(), 0);
}

TEST_F(KyAudioImportTest, TheManagerFindsTheImporterByExtensionAndKeepsItsFolder)
{
    KyMultiMediaMgr* mgr = kyApp->getMultiMediaMgr();
    // The upper-case extension shows that the importer is found whatever the case of the letters.
    const QString voice = wav(QStringLiteral("voice.WAV"), 0.2, 22050);
    KyWinAudioClip clip;
    EXPECT_EQ(mgr->importAudioClip(voice, &clip), 0u);
    EXPECT_EQ(clip.getFilename(), voice);
    // The folder is kept without a closing slash. The last two failing names below lie in its
    // subfolder x, so a folder stored before the import succeeded would show as a change.
    EXPECT_EQ(mgr->getAudioClipLoadPath(), folder);

    // Failures leave the folder as it was.
    KyTestMedia::expectFailures(
        {
            {"empty name", QString(), -1, KY_ILLEGAL_ARGUMENT, "Empty filename passed to KyMultiMediaMgr::importAudioClip()"},
            {"index past the importers", voice, mgr->getNumAudioImporters(), KY_ILLEGAL_ARGUMENT,
             "Improter index out of range in KyMultiMediaMgr::importAudioClip()"},
            {"no importer of the extension", folder + QStringLiteral("/x/voice.mp3"), -1, KY_OPERATION_FAILED, nullptr},
            {"the importer fails", folder + QStringLiteral("/x/missing.wav"), -1, KY_OPERATION_FAILED, nullptr},
        },
        [&](const KyTestMedia::Failure& c) { return mgr->importAudioClip(c.name, &clip, c.index); },
        [mgr] { return mgr->getAudioClipLoadPath(); });

    // Only "/" separates the folder: a name of backslashes has none.
    const QString back = KyTestHome::path() + QStringLiteral("/back\\slash.wav");
    QString error;
    ASSERT_TRUE(KyTestMedia::writeWav(back, 0.1, 22050, 1, 1, &error)) << error.toStdString();
    const QString before = QDir::currentPath();
    // The name passed next has no "/" at all, so the file can be found just from the current
    // folder.
    QDir::setCurrent(KyTestHome::path());
    // A non-fatal check, so that the current folder, which the whole process shares, is restored
    // below even when the import fails.
    EXPECT_EQ(mgr->importAudioClip(QStringLiteral("back\\slash.wav"), &clip), 0u);
    QDir::setCurrent(before);
    // The successful import replaces the earlier folder with an empty one instead of keeping it.
    EXPECT_EQ(mgr->getAudioClipLoadPath(), QString());
}

TEST_F(KyAudioImportTest, TheAudioFilterListsEachImporterAndAllFormats)
{
    struct Case
    {
        const char* what;
        QString preselect;
        bool allFormats;
        QStringList descriptions;
        // Index of the filter chosen at first, or -1 for none. With one importer "All Formats"
        // follows it at index 1 and is chosen when no name is given; "WAV Format" matches index 0.
        int defaultFilter;
    };
    const Case cases[] = {
        {"all formats preselected", QString(), true, {QStringLiteral("WAV Format"), QStringLiteral("All Formats")}, 1},
        {"wav preselected", QStringLiteral("WAV Format"), true,
         {QStringLiteral("WAV Format"), QStringLiteral("All Formats")}, 0},
        {"no all formats", QString(), false, {QStringLiteral("WAV Format")}, -1},
    };
    // The expected indexes rest on this count: a second importer would move "All Formats" from 1
    // to 2.
    ASSERT_EQ(KyMultiMediaMgr::getNumAudioImporters(), 1) << "the WAV importer alone";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyFileFilter filter;
        KyMultiMediaMgr::makeAudioImportFileFilter(filter, c.preselect, c.allFormats);
        // Fatal, because the loop below runs to the filter's own count and would read past the
        // expected descriptions if that were larger.
        ASSERT_EQ(filter.getNumFilters(), c.descriptions.size());
        for (int i = 0; i < filter.getNumFilters(); ++i) {
            EXPECT_EQ(filter.getFilterDescription(i), c.descriptions.at(i));
            // Holds for "All Formats" too: it joins the extensions of the importers, and the
            // single one adds just "wav".
            EXPECT_EQ(filter.getExtensions(i), QStringList{QStringLiteral("wav")});
        }
        EXPECT_EQ(filter.getDefaultFilter(), c.defaultFilter);
    }
}
