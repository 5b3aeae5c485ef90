// Movie renders: the frames of a software render collected in a clip and written as an AVI file,
// which ffprobe and ffmpeg read back; and the movie handler on its own, without a name and with
// frames that cannot be saved.
#include "../fileio/kytestmedia.h"
#include "kyapptestcore.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kywinaudioclip.h"
#include "render/kyimagerenderhandler.h"
#include "render/kyrenderdata.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include <cstring>
#include "kytreepaths.h"

namespace {

// Copies the test's render plugin into the plugins folder of the test home, creating the folder
// first. A failed ASSERT_TRUE returns only from this helper: the calling test is marked as failed
// but still goes on, so later failures in it may come from the missing plugin.
void kyInstallMovieRenderer()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_TEST_RENDER_PLUGIN), folder + QStringLiteral("/patternrenderer.so")));
}

// What ffprobe says of the first stream of that type ("video", "audio").
QVariantMap kyProbeStream(const QString& path, const QString& type)
{
    // Only standard output is parsed, and "-v error" keeps ffprobe's log down. The callers compare
    // every value as a string, since ffprobe's JSON mixes numbers such as width with strings such
    // as nb_frames.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type,codec_name,width,height,r_frame_rate,nb_frames,sample_rate,channels,duration"),
                 QStringLiteral("-of"), QStringLiteral("json"), path});
    // A missing ffprobe or one that runs past a minute ends here. The empty map makes the caller's
    // comparisons fail on empty strings.
    if (!probe.waitForFinished(60000))
        return {};
    // Output that is no JSON falls through this chain as an empty array, so the loop is skipped
    // and the result is an empty map again.
    const QJsonArray streams = QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value(QStringLiteral("streams")).toArray();
    for (const QJsonValue& stream : streams) {
        const QVariantMap values = stream.toObject().toVariantMap();
        if (values.value(QStringLiteral("codec_type")).toString() == type)
            return values;
    }
    return {};
}

// ffmpeg's average PSNR of the movie against the numbered frames, in decibels; -1 when it fails.
double kyMoviePsnr(const QString& movie, const QString& frames)
{
    QProcess ffmpeg;
    // The numbered pictures are read at the movie's rate: at ffmpeg's default of 25 a second the
    // filter would pair frames of other times.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-i"), movie, QStringLiteral("-framerate"), QStringLiteral("30"),
                                            QStringLiteral("-i"), frames,
                                            QStringLiteral("-lavfi"), QStringLiteral("psnr"), QStringLiteral("-f"),
                                            QStringLiteral("null"), QStringLiteral("-")});
    // The -1 of a failure lies below the 30 dB the test asks for, so it can't pass as a result.
    if (!ffmpeg.waitForFinished(120000))
        return -1;
    // ffmpeg writes its log, with the filter's summary, to standard error; the null output leaves
    // nothing to read on standard output.
    const QString log = QString::fromLatin1(ffmpeg.readAllStandardError());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("average:([0-9.]+|inf)")).match(log);
    if (!m.hasMatch())
        return -1;
    // Identical pictures have an infinite PSNR, which ffmpeg prints as "inf". The 1000 stands in
    // for it as a finite number above the threshold.
    return m.captured(1) == QStringLiteral("inf") ? 1000.0 : m.captured(1).toDouble();
}

} // namespace

TEST(KyRenderMovie, ARenderedMovieWithItsSoundTrackIsReadBackByFfprobeAndFfmpeg)
{
    // The plugin and the settings file are put in place before the core is made.
    kyInstallMovieRenderer();
    KyAppTest::writeSettings({QStringLiteral("ShowROWWarning=false")});
    KyAppTestCore core({}, true, false);
    // The body is a lambda, so a failed ASSERT inside it leaves only the lambda; the failure still
    // counts for the test.
    ASSERT_TRUE(core.run([&]() {
        kyScene->clear();
        kyScene->setTimeStep(160);
        // One frame is 160 ticks, so 0 to 4800 spans 30 steps and, with both ends rendered, 31
        // frames.
        kyScene->setAnimRange(KyTimeRange(0, 30 * 160));
        QTemporaryDir tmp;
        const QString wav = tmp.filePath(QStringLiteral("track.wav"));
        // Three seconds of sound outlast the movie's 31 / 30 seconds, so the track has to be cut.
        ASSERT_TRUE(KyTestMedia::writeWav(wav, 3.0, 22050, 2, 2));
        auto* track = new KyWinAudioClip();
        // The test holds its own reference while the clip is imported and given to the scene, and
        // drops it afterwards; it doesn't use the pointer again.
        track->ref();
        ASSERT_EQ(core->getMultiMediaMgr()->importAudioClip(wav, track), 0u);
        kyScene->setAudio(track, 0);
        track->unref();

        KyRenderMgr* mgr = core->getRenderMgr();
        KyRenderOptions* options = mgr->getRenderOptions();
        options->setRenderType(KyRenderOptions::Software);
        options->setRenderViewport(false);
        options->setImageSize(QSize(64, 48));
        options->setRenderCurrentFrame(false);
        options->setRenderMovToId(KyRenderOptions::MovieFile);
        // The empty name is what makes doRender() ask. The requests are cleared before the answer
        // is queued, so the count at the end covers this render alone.
        options->setRenderMovFilename(QString());
        options->setStartTime(0);
        options->setEndTime(4800);
        // No name yet: the movie dialog asks, and its format gives the extension.
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(tmp.filePath(QStringLiteral("movie")));
        ASSERT_TRUE(mgr->doRender());
        const QString movie = tmp.filePath(QStringLiteral("movie.avi"));
        EXPECT_EQ(options->getRenderMovFilename(), movie);
        ASSERT_TRUE(QFileInfo::exists(movie));

        const QString render = KyAppTest::home() + QStringLiteral("/temp/render");
        QStringList frames;
        // With 31 frames the numbers have two digits, r00.png to r30.png. The padding also makes
        // the sort by name match the frame order.
        for (int f = 0; f <= 30; ++f)
            frames << QStringLiteral("r%1.png").arg(f, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(QDir(render).entryList(QDir::Files, QDir::Name), frames);

        const QVariantMap video = kyProbeStream(movie, QStringLiteral("video"));
        const QVariantMap audio = kyProbeStream(movie, QStringLiteral("audio"));
        EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mjpeg"));
        EXPECT_EQ(video.value(QStringLiteral("nb_frames")).toString(), QStringLiteral("31"));
        EXPECT_EQ(video.value(QStringLiteral("width")).toString(), QStringLiteral("64"));
        EXPECT_EQ(video.value(QStringLiteral("height")).toString(), QStringLiteral("48"));
        EXPECT_EQ(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("30/1"));
        EXPECT_EQ(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("pcm_s16le"));
        EXPECT_EQ(audio.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("22050"));
        EXPECT_EQ(audio.value(QStringLiteral("channels")).toString(), QStringLiteral("2"));
        // Samples of PCM sound: as long as the video's 31 frames at 30 a second.
        EXPECT_EQ(audio.value(QStringLiteral("nb_frames")).toString(), QStringLiteral("22785"))
            << "the sound track ends with the video";
        const double psnr = kyMoviePsnr(movie, render + QStringLiteral("/r%02d.png"));
        // Motion JPEG loses detail, so the frames are held to a threshold and not to equality.
        EXPECT_GE(psnr, 30.0) << "the movie's frames are the rendered ones";
        EXPECT_TRUE(KyMessageService::requests().size() == 1) << "only the movie dialog asked";
    }));
}

TEST(KyRenderMovie, WithoutANameTheFramesAreWrittenAndAFrameThatFailsShowsNoBox)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    kyScene->setTimeStep(160);
    kyScene->setAnimRange(KyTimeRange(0, 5 * 160));
    const QString render = core->getTempPath() + QStringLiteral("/render");
    auto renderMovie = []() {
        // The empty string is the movie name. Each call makes a new handler, so the second render
        // starts without state from the first.
        KyImageRenderHandler handler(QSize(4, 4), 0, 3, QString(), true);
        handler.beginRender();
        for (int frame = 0; frame < handler.getNumFrames(); ++frame) {
            handler.beginFrame(frame);
            KyRenderData data(0, 0, 4, 4);
            // 4 * 4 pixels of 4 bytes are 64 bytes. The fill differs by frame: 90, 91, 92.
            std::memset(data.data(), 90 + frame, 64);
            handler.passData(data);
            handler.finishFrame();
        }
        handler.finishRender();
    };
    KyMessageService::clearRequests();
    KyMessageCatcher catcher;
    renderMovie();
    // Three frames need one digit, hence r0.png where the longer movie has r00.png.
    EXPECT_EQ(QDir(render).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("r0.png"), QStringLiteral("r1.png"), QStringLiteral("r2.png")}));
    EXPECT_FALSE(catcher.hasWarning(QStringLiteral("Empty filename passed to KyMultiMediaMgr::exportVideoClip()")))
        << "nothing is exported";

    // The render folder is a file now: no frame can be saved, and none says so.
    ASSERT_TRUE(QDir(render).removeRecursively());
    // A plain file now holds the folder's path, so no picture can be created below it.
    ASSERT_TRUE(KyTestHome::writeFile(render, "in the way"));
    renderMovie();
    // The requests were cleared before the first render, so this covers both.
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
}
