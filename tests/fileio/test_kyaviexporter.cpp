// Movies written by the AVI writer and read back by ffprobe and ffmpeg, the independent readers:
// streams, frame count, rate, the decoded pictures against the frames, the sound track's samples
// and the files that must not be written.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestmedia.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "fileio/kyaviexporter.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kyvideoclip.h"
#include "fileio/kywinaudioclip.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

// Outcome of one finished child process. It starts as not ok, so a run counts as good only once
// the exit has been checked.
struct KyRun
{
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

// Runs a program and blocks until it ends or 120 seconds pass. A program that cannot be started,
// runs too long, crashes or returns a nonzero code gives ok == false, and err then carries
// whatever it printed, which the callers put into the failure message.
KyRun kyRun(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    KyRun run;
    run.ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
             && process.exitCode() == 0;
    // QProcess collects both channels while it waits, so a long output does not stall the child
    // and can be fetched here in one go.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A frame as a renderer would leave it: a shaded background and a lit ball that moves.
QImage kyRenderedFrame(int w, int h, int i)
{
    // A new QImage has undefined pixels. The gradient is painted over the whole rectangle first,
    // so the same w, h and i give the same picture again.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(40, 60, 120));
    sky.setColorAt(1, QColor(200, 170, 120));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ball moves 3 pixels to the right per frame. Its bright spot lies 4 pixels left of and 5
    // above the ellipse's centre: for h = 120 and i = 10 the spot is at (50, 55), the ball at (54,
    // 60) with radius 30.
    QRadialGradient ball(QPointF(20 + i * 3, h / 2.0 - 5), h / 4.0);
    ball.setColorAt(0, QColor(250, 240, 230));
    ball.setColorAt(1, QColor(150, 40, 30));
    painter.setBrush(ball);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(24 + i * 3, h / 2.0), h / 4.0, h / 4.0);
    return image;
}

} // namespace

// Fixture of the movie tests. The helpers fall into two groups, those that build a clip's pictures
// and sound and those that hand the finished movie to an outside program. Googletest makes a new
// fixture object for each test, so core and folder start afresh each time.
class KyAviTest : public ::testing::Test
{
protected:
    // Runs before each test body. A failed ASSERT here makes googletest skip the body, so the
    // tests may rely on an initialised core and an existing folder.
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        folder = KyTestHome::path() + QStringLiteral("/render");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Requests are kept by the service, not by the fixture, so they are cleared to let
        // boxTexts() show just those of the running test.
        KyMessageService::clearRequests();
    }

    // n frames r00.png … as files of the clip.
    void writeFrames(KyVideoClip& clip, int n, int w, int h, const QString& prefix = QStringLiteral("r"))
    {
        for (int i = 0; i < n; ++i) {
            // Two digits with a leading zero, so frame 7 becomes r07.png. The psnr() pattern
            // r%02d.png depends on this form.
            const QString name = folder + QStringLiteral("/%1%2.png").arg(prefix).arg(i, 2, 10, QLatin1Char('0'));
            // ASSERT leaves this helper but not the calling test, which goes on with fewer frames
            // and is already marked as failed.
            ASSERT_TRUE(kyRenderedFrame(w, h, i).save(name));
            clip.appendFrameFile(name);
        }
    }

    // Describes the movie's streams as JSON. With -count_frames ffprobe decodes the whole movie,
    // so nb_read_frames is a real count beside nb_frames. A failed run gives an empty array, which
    // is why callers assert the size before they index it.
    QJsonArray streams(const QString& movie)
    {
        const KyRun probe = kyRun(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                   QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), movie});
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one, so the helpers with results use EXPECT and go on.
        EXPECT_TRUE(probe.ok) << probe.err.toStdString();
        return QJsonDocument::fromJson(probe.out).object().value(QStringLiteral("streams")).toArray();
    }

    // ffmpeg's PSNR of the movie against the pictures of pattern, taken as a series of the movie's
    // rate so that each frame meets its own picture: the average and the worst frame's.
    std::pair<double, double> psnr(const QString& movie, const QString& pattern, int rate)
    {
        // The psnr filter prints its summary to the log on stderr. This call therefore sets no "-v
        // error" as the sound helper does, since that would silence the line that is parsed below.
        const KyRun run = kyRun(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-nostdin"), QStringLiteral("-i"), movie, QStringLiteral("-framerate"),
                                 QString::number(rate), QStringLiteral("-i"), pattern, QStringLiteral("-lavfi"),
                                 QStringLiteral("psnr"), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        EXPECT_TRUE(run.ok) << run.err.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("PSNR .* average:([0-9.]+|inf) min:([0-9.]+|inf)")).match(QString::fromUtf8(run.err));
        EXPECT_TRUE(m.hasMatch()) << run.err.toStdString();
        // Identical pictures have an infinite PSNR, printed as "inf". It becomes 1e9 so that a
        // check such as "at least 30" holds for them.
        const auto value = [&m](int i) { return m.captured(i) == QLatin1String("inf") ? 1e9 : m.captured(i).toDouble(); };
        return {value(1), value(2)};
    }

    // The movie's sound as ffmpeg decodes it: the raw samples.
    QByteArray decodedSound(const QString& movie)
    {
        // No rate or channel count is passed, so the samples keep those of the stream: two seconds
        // of mono at 8000 Hz come out as 32000 bytes. The map 0:a makes ffmpeg fail when the movie
        // has no sound stream.
        const KyRun run = kyRun(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                           QStringLiteral("error"), QStringLiteral("-i"), movie,
                                                           QStringLiteral("-map"), QStringLiteral("0:a"),
                                                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
        EXPECT_TRUE(run.ok) << run.err.toStdString();
        return run.out;
    }

    // The samples of a WAV file as python's wave module reads them.
    QByteArray wavSamples(const QString& path)
    {
        // readframes returns the sample bytes without the WAV header. For 16-bit files they can be
        // compared byte for byte with the s16le output of decodedSound().
        const KyRun run = kyRun(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys, wave\nw = wave.open(sys.argv[1])\n"
                                                "sys.stdout.buffer.write(w.readframes(w.getnframes()))"),
                                 path});
        EXPECT_TRUE(run.ok) << run.err.toStdString();
        return run.out;
    }

    // Writes a sound file with 2 bytes per sample and returns its path. It goes directly into the
    // test home, apart from the pictures in folder.
    QString wav(const QString& name, double seconds, int rate, int channels)
    {
        const QString path = KyTestHome::path() + QLatin1Char('/') + name;
        QString error;
        EXPECT_TRUE(KyTestMedia::writeWav(path, seconds, rate, channels, 2, &error)) << error.toStdString();
        return path;
    }

    // A sound clip of the file, held by the movie only.
    KyWinAudioClip* audio(const QString& path)
    {
        // The fixture keeps no pointer to the new clip. Each caller passes it straight to
        // setAudio(), and each movie gets a clip of its own, even for the same file.
        auto* clip = new KyWinAudioClip();
        EXPECT_EQ(clip->openFile(path), 0u);
        return clip;
    }

    // Texts of the message requests since the last clearRequests(), in the order the service lists
    // them.
    QStringList boxTexts()
    {
        QStringList texts;
        for (const KyMessageService::Request& r : KyMessageService::requests())
            texts << r.text;
        return texts;
    }

    KyAppTestCore core;
    // Holds the pictures. Movies are written one level above, so a listing of the test home for
    // leftovers does not meet the frame files.
    QString folder;
};

// Takes the exporter through a full movie: pictures from files, a stereo track longer than the
// video, then streams, pictures and samples read back.
TEST_F(KyAviTest, AMovieOfRenderedFramesAndASoundTrackReadsBackWhole)
{
    const int w = 160, h = 120;
    KyVideoClip clip(w, h, 30);
    // 31 frames at 30 a second do not fill a whole number of seconds, yet they give a whole number
    // of samples: 31 * 22050 / 30 = 31 * 735 = 22785.
    writeFrames(clip, 31, w, h);
    clip.setAudio(audio(wav(QStringLiteral("track.wav"), 3.0, 22050, 2)), 0);
    KyAviExporter exporter;
    KyFileIOSettings options;
    // The name is passed without an extension, while the file is looked for as movie.avi below.
    ASSERT_EQ(exporter.saveClip(KyTestHome::path() + QStringLiteral("/movie"), clip, options), 0u);
    const QString movie = KyTestHome::path() + QStringLiteral("/movie.avi");
    ASSERT_TRUE(QFile::exists(movie)) << "the writer's extension is added";

    const QJsonArray found = streams(movie);
    // Must stay an ASSERT, because the checks below index both streams: video first, sound second.
    ASSERT_EQ(found.size(), 2);
    const QJsonObject video = found.at(0).toObject();
    EXPECT_EQ(video.value("codec_type").toString(), QStringLiteral("video"));
    EXPECT_EQ(video.value("codec_name").toString(), QStringLiteral("mjpeg"));
    EXPECT_EQ(video.value("width").toInt(), w);
    EXPECT_EQ(video.value("height").toInt(), h);
    EXPECT_EQ(video.value("r_frame_rate").toString(), QStringLiteral("30/1"));
    // nb_frames is the count the file declares and nb_read_frames what could be decoded. Both have
    // to be 31, so a wrong header and an unreadable frame each show up.
    EXPECT_EQ(video.value("nb_frames").toString(), QStringLiteral("31"));
    EXPECT_EQ(video.value("nb_read_frames").toString(), QStringLiteral("31"));
    const QJsonObject sound = found.at(1).toObject();
    EXPECT_EQ(sound.value("codec_type").toString(), QStringLiteral("audio"));
    EXPECT_EQ(sound.value("codec_name").toString(), QStringLiteral("pcm_s16le"));
    EXPECT_EQ(sound.value("sample_rate").toString(), QStringLiteral("22050"));
    EXPECT_EQ(sound.value("channels").toInt(), 2);
    // As long as the video: 31/30 s of 22050 samples a second.
    EXPECT_EQ(sound.value("nb_frames").toString(), QStringLiteral("22785"));
    EXPECT_NEAR(video.value("duration").toString().toDouble(), 31.0 / 30.0, 1e-3);

    // Motion JPEG loses detail, so the pictures are compared by PSNR in decibels and not for
    // equality. The minimum is checked too, since one bad or misplaced frame could hide in the
    // average.
    const auto [average, worst] = psnr(movie, folder + QStringLiteral("/r%02d.png"), 30);
    EXPECT_GE(average, 30.0);
    EXPECT_GE(worst, 30.0);
    // The sound is the WAV's first 31/30 s, sample for sample.
    const QByteArray samples = wavSamples(KyTestHome::path() + QStringLiteral("/track.wav"));
    // PCM loses nothing, so the bytes must match exactly. One sample of both channels takes 2 * 2
    // = 4 bytes, which makes 22785 * 4 = 91140 bytes out of the three-second track.
    EXPECT_EQ(decodedSound(movie), samples.left(22785 * 4));
}

// Shifts one short track against the video. Whatever the start, the decoded sound must last as
// long as the video, with zero bytes wherever the track has nothing to give.
TEST_F(KyAviTest, TheSoundTrackStartsAtItsTimeAndEndsWithTheVideo)
{
    // One second of mono sound under two seconds of video at 10 frames a second.
    const QString track = wav(QStringLiteral("mono.wav"), 1.0, 8000, 1);
    const QByteArray samples = wavSamples(track);
    // 8000 samples of 2 bytes. The offsets in the cases below are counted from this size.
    ASSERT_EQ(samples.size(), 16000);
    struct Case
    {
        const char* what;
        KyTime start;
        QByteArray expected;
    };
    // A quarter of a second: 0.25 * 8000 * 2 = 4000 bytes.
    const QByteArray quarter(4000, '\0');
    // Start times count 4800 units to the second, so 1200 is a quarter second. Each expected track
    // has 32000 bytes, two seconds: the late case is 4000 + 16000 + 12000, the early one 12000
    // left of the track plus 20000 of silence. 4800 * 3 is three seconds, one past the video's
    // end.
    const Case cases[] = {
        {"from the start, silence after its end", 0, samples + QByteArray(16000, '\0')},
        {"a quarter second late: silence first", 1200, quarter + samples + QByteArray(12000, '\0')},
        {"a quarter second early: its start is skipped", -1200, samples.mid(4000) + QByteArray(20000, '\0')},
        {"after the video's end: silence only", 4800 * 3, QByteArray(32000, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyVideoClip clip(32, 24, 10);
        for (int i = 0; i < 20; ++i)
            clip.appendFrame(kyRenderedFrame(32, 24, i));
        clip.setAudio(audio(track), c.start);
        // The cases share one path, so from the second case on the export also has to replace an
        // existing movie.
        const QString movie = KyTestHome::path() + QStringLiteral("/shifted.avi");
        ASSERT_EQ(kyApp->getMultiMediaMgr()->exportVideoClip(movie, clip), 0u);
        EXPECT_EQ(decodedSound(movie), c.expected);
    }
}

// A larger, a smaller and an equally large picture go into one 64 x 48 movie, which must keep the
// clip's size for all three.
TEST_F(KyAviTest, FramesOfAnotherSizeAreScaledToTheClipsSize)
{
    KyVideoClip clip(64, 48, 30);
    // The different frame numbers put the ball in different places, so a swapped or repeated frame
    // would also differ from its reference picture.
    const QImage frames[] = {kyRenderedFrame(128, 96, 0), kyRenderedFrame(32, 24, 5), kyRenderedFrame(64, 48, 9)};
    for (int i = 0; i < 3; ++i) {
        const QString name = folder + QStringLiteral("/big%1.png").arg(i);
        ASSERT_TRUE(frames[i].save(name));
        clip.appendFrameFile(name);
        // The reference is scaled by Qt here in the test. It is compared through PSNR, so the
        // exporter's scaling has to come close to it, not match it pixel for pixel.
        ASSERT_TRUE(frames[i]
                        .scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .save(folder + QStringLiteral("/scaled%1.png").arg(i)));
    }
    const QString movie = KyTestHome::path() + QStringLiteral("/sizes.avi");
    ASSERT_EQ(kyApp->getMultiMediaMgr()->exportVideoClip(movie, clip), 0u);
    const QJsonArray found = streams(movie);
    ASSERT_EQ(found.size(), 1) << "no sound track, no sound stream";
    EXPECT_EQ(found.at(0).toObject().value("width").toInt(), 64);
    EXPECT_EQ(found.at(0).toObject().value("height").toInt(), 48);
    EXPECT_EQ(found.at(0).toObject().value("nb_read_frames").toString(), QStringLiteral("3"));
    EXPECT_GE(psnr(movie, folder + QStringLiteral("/scaled%d.png"), 30).second, 30.0);
}

// Each case makes the export fail for another reason and expects the same result: the error code,
// a message naming the file, and nothing left on disk.
TEST_F(KyAviTest, MoviesThatCannotBeWrittenWholeLeaveNoFile)
{
    const QString movie = KyTestHome::path() + QStringLiteral("/broken.avi");
    struct Case
    {
        const char* what;
        // Puts frames and sound into a fresh 32 x 24 clip of 30 frames a second. It may change the
        // rate, as the last case does.
        std::function<void(KyVideoClip&)> fill;
        QString message;
    };
    const QString garbage = folder + QStringLiteral("/garbage.png");
    // The file starts with the PNG signature but has no image data behind it, so it exists and can
    // be opened while decoding it fails.
    ASSERT_TRUE(KyTestHome::writeFile(garbage, QByteArray("\x89PNG\r\n\x1a\n not a picture", 23)));
    // 1000 channels at a million samples a second: 2 GB of sound a second.
    const QString huge = KyTestHome::path() + QStringLiteral("/huge.wav");
    QString error;
    // The file itself stays small: 0.00001 s at 1000000 Hz is 10 samples, times 1000 channels and
    // 2 bytes is 20000 bytes. Its format alone sets the huge rate of bytes per second.
    ASSERT_TRUE(KyTestMedia::writeWav(huge, 0.00001, 1000000, 1000, 2, &error)) << error.toStdString();
    const Case cases[] = {
        {"a frame file that is gone",
         [&](KyVideoClip& clip) {
             // The first frame is good, so the failure comes at the second one, when part of a
             // movie may already have been written.
             clip.appendFrame(kyRenderedFrame(32, 24, 0));
             clip.appendFrameFile(folder + QStringLiteral("/gone.png"));
         },
         QStringLiteral("Unable to read the movie frame ") + folder + QStringLiteral("/gone.png")},
        {"a frame file that is no picture", [&](KyVideoClip& clip) { clip.appendFrameFile(garbage); },
         QStringLiteral("Unable to read the movie frame ") + garbage},
        {"more sound than 32-bit sizes hold",
         [&](KyVideoClip& clip) {
             // One frame a second makes the three frames last 3 seconds. At 2 GB a second that
             // calls for 6000000000 bytes of sound, above the 4294967295 an unsigned 32-bit size
             // can hold.
             clip.setFrameRate(1);
             for (int i = 0; i < 3; ++i)
                 clip.appendFrame(kyRenderedFrame(32, 24, i));
             clip.setAudio(audio(huge), 0);
         },
         QStringLiteral("The movie is too large for an AVI file: ") + movie},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so the expected message has to come from this export and not from an
        // earlier one.
        KyMessageService::clearRequests();
        KyVideoClip clip(32, 24, 30);
        c.fill(clip);
        EXPECT_EQ(kyApp->getMultiMediaMgr()->exportVideoClip(movie, clip), unsigned(KY_OPERATION_FAILED));
        EXPECT_FALSE(QFile::exists(movie));
        EXPECT_TRUE(boxTexts().contains(c.message)) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(QDir(KyTestHome::path()).entryList({QStringLiteral("broken*")}, QDir::Files), QStringList())
            << "no temporary file stays behind";
    }

    // A failed export keeps an older movie of the name as it was.
    ASSERT_TRUE(KyTestHome::writeFile(movie, "older"));
    KyVideoClip clip(32, 24, 30);
    clip.appendFrameFile(garbage);
    // This holds only if the exporter leaves the target alone until the whole movie has been made.
    // Truncating it at the start would lose the older file.
    EXPECT_EQ(kyApp->getMultiMediaMgr()->exportVideoClip(movie, clip), unsigned(KY_OPERATION_FAILED));
    EXPECT_EQ(KyTestHome::readFile(movie), QByteArray("older"));
}
