// WAV sound tracks: the RIFF/WAVE reader with its checks, and the clip's times, positions, rate
// and playback, which go on with the clock where the machine has no audio output.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytestaudiooutput.h"
#include "kytesthome.h"
#include "kytestwav.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "fileio/kywavefile.h"
#include "fileio/kywinaudioclip.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <gtest/gtest.h>

namespace {

QString kyWavPath(const QString& name)
{
    return KyTestHome::path() + QLatin1Char('/') + name;
}

// Whether a file whose path holds name is mapped into this process.
bool kyMapped(const char* name)
{
    // /proc/self/maps lists the files mapped into the process, shared libraries among them. On a
    // system without it open() fails and the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

bool kyWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // write() gives the number of bytes taken or -1, so a short write counts as failure. Truncate
    // keeps the tail of a longer file with the same name from staying behind.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct KyWavCase
{
    const char* what;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*change)(KyTestWav&);
    unsigned int result;
};

} // namespace

TEST(KyWaveFile, ReadsPCMAndRefusesWhatDoesNotAddUp)
{
    // In the plain file the numbers fit together: 2 channels of 16 bits make blocks of 4 bytes,
    // and 22050 of them 88200 bytes a second. The cases mostly upset one of these. For 12 bits the
    // block is set to 3, which fits 2 * 12 / 8, so it is the sample size itself that is refused.
    // Taking the data and its chunk header of 8 bytes off the RIFF length ends the file before the
    // data.
    const KyWavCase cases[] = {
        {"plain", [](KyTestWav&) {}, KY_NO_ERROR},
        {"extended format", [](KyTestWav& w) { w.extensible = true; }, KY_NO_ERROR},
        {"odd chunk first", [](KyTestWav& w) { w.oddChunkFirst = true; }, KY_NO_ERROR},
        {"floating point", [](KyTestWav& w) { w.formatTag = 3; w.bitsPerSample = 32; }, KY_FORMAT_NOT_SUPPORTED},
        {"extended floating point", [](KyTestWav& w) { w.extensible = true; w.formatTag = 3; w.bitsPerSample = 32; },
         KY_FORMAT_NOT_SUPPORTED},
        {"data past the end", [](KyTestWav& w) { w.dataLengthError = 2; }, KY_FILE_FORMAT_INVALID},
        {"data past the end by 4 GB", [](KyTestWav& w) { w.dataLengthError = 0xFFFFF000; }, KY_FILE_FORMAT_INVALID},
        {"RIFF past the end", [](KyTestWav& w) { w.riffLengthError = 1; }, KY_FILE_FORMAT_INVALID},
        {"RIFF ends before the data", [](KyTestWav& w) { w.riffLengthError = -int(w.dataBytes) - 8; },
         KY_FILE_FORMAT_INVALID},
        {"no channels", [](KyTestWav& w) { w.channels = 0; w.blockAlign = 4; }, KY_FILE_FORMAT_INVALID},
        {"no samples per second", [](KyTestWav& w) { w.samplesPerSecond = 0; w.avgBytesPerSecond = 4; },
         KY_FILE_FORMAT_INVALID},
        {"block align off", [](KyTestWav& w) { w.blockAlign = 3; }, KY_FILE_FORMAT_INVALID},
        {"bytes per second off", [](KyTestWav& w) { w.avgBytesPerSecond = 1000; }, KY_FILE_FORMAT_INVALID},
        {"12 bits", [](KyTestWav& w) { w.bitsPerSample = 12; w.blockAlign = 3; }, KY_FILE_FORMAT_INVALID},
    };
    for (const KyWavCase& c : cases) {
        SCOPED_TRACE(c.what);
        KyTestWav wav;
        // 100 whole blocks of 4 bytes and 3 bytes more, so the size to be reported is 400 and not
        // 403.
        wav.dataBytes = 4 * 100 + 3;
        c.change(wav);
        const QString path = kyWavPath(QStringLiteral("case.wav"));
        ASSERT_TRUE(wav.write(path));
        KyWaveFile file;
        EXPECT_EQ(file.open(path), c.result);
        // A refused file leaves the reader closed, with sizes of 0, and not half filled from the
        // header it had read so far.
        EXPECT_EQ(file.isOpen(), c.result == KY_NO_ERROR);
        if (c.result != KY_NO_ERROR) {
            EXPECT_EQ(file.getDataSize(), 0);
            EXPECT_EQ(file.getAvgBytesPerSecond(), 0);
            continue;
        }
        EXPECT_EQ(file.getChannels(), 2);
        EXPECT_EQ(file.getSamplesPerSecond(), 22050);
        EXPECT_EQ(file.getAvgBytesPerSecond(), 88200);
        EXPECT_EQ(file.getBlockAlign(), 4);
        EXPECT_EQ(file.getBitsPerSample(), 16);
        EXPECT_EQ(file.getDataSize(), 400) << "the part of a block at the end is no sample";
        // Byte 5 should be 5 * 37 = 185 cut to a char. A start that is off by a few bytes, as
        // after a wrongly skipped odd chunk, would give another value.
        EXPECT_EQ(file.getData().at(5), char(5 * 37));
    }

    // Other files: a sound of another form, too short a file and none at all.
    KyWaveFile file;
    const QString mp3 = kyWavPath(QStringLiteral("sound.mp3"));
    // The length 10 is given because the header holds NULs, at which QByteArray would stop.
    ASSERT_TRUE(kyWriteFile(mp3, QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + QByteArray(100, '\xff')));
    EXPECT_EQ(file.open(mp3), KY_FILE_FORMAT_INVALID);
    const QString cut = kyWavPath(QStringLiteral("cut.wav"));
    // One byte less than the 12 of "RIFF", the length and "WAVE", so not even the start of the
    // file is whole.
    ASSERT_TRUE(kyWriteFile(cut, KyTestWav().bytes().left(11)));
    EXPECT_EQ(file.open(cut), KY_FILE_FORMAT_INVALID);
    EXPECT_EQ(file.open(kyWavPath(QStringLiteral("missing.wav"))), KY_UNABLE_TO_OPEN_FILE);
}

TEST(KyWinAudioClip, TimesAndPositionsAreTicksWithoutOverflow)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // CD quality, 176400 bytes a second: ten seconds of it times the ticks are past 32 bits.
    KyTestWav wav;
    wav.samplesPerSecond = 44100;
    // 11 seconds, so that a position at 10 seconds still lies inside the sound. There 1764000
    // bytes * 4800 ticks make 8467200000, past the 4294967295 that 32 bits hold.
    wav.dataBytes = 176400 * 11;
    const QString path = kyWavPath(QStringLiteral("long.wav"));
    ASSERT_TRUE(wav.write(path));
    KyWinAudioClip clip;
    ASSERT_EQ(clip.openFile(path), KY_NO_ERROR);
    EXPECT_EQ(clip.getFilename(), path);
    // A second has 4800 ticks, so the length is 52800.
    EXPECT_EQ(clip.getLength(), 11 * 4800);
    clip.setCurrentPosition(48000);
    EXPECT_EQ(clip.getCurrentPosition(), 48000);
    clip.setCurrentPosition(-4800);
    EXPECT_EQ(clip.getCurrentPosition(), 0) << "before the start is the start";
    clip.setCurrentPosition(100 * 4800);
    EXPECT_EQ(clip.getCurrentPosition(), 11 * 4800) << "past the end is the end";
    // A tick is 176400 / 4800 = 36.75 bytes, so 4801 ticks are 176436.75 bytes. Cut to a block of
    // 4 bytes that is 176436, which is 4800.98 ticks and reads back as 4800.
    clip.setCurrentPosition(4801);
    EXPECT_EQ(clip.getWaveFile().getBlockAlign(), 4);
    EXPECT_EQ(clip.getCurrentPosition(), 4800) << "whole samples only";
    clip.reset();
    EXPECT_EQ(clip.getCurrentPosition(), 0);

    wav.samplesPerSecond = 44100;
    wav.dataBytes = 176400 * 3;
    ASSERT_TRUE(wav.write(path));
    // Opening a file again replaces the sound: 3 seconds give 3 * 4800 = 14400 ticks, with nothing
    // left of the earlier 52800.
    ASSERT_EQ(clip.openFile(path), KY_NO_ERROR);
    EXPECT_EQ(clip.getLength(), 14400);
    EXPECT_EQ(clip.getCurrentPosition(), 0) << "a new file starts at its start";
}

TEST(KyWinAudioClip, AFileThatIsNoWAVLeavesTheClipWithoutSound)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString mp3 = kyWavPath(QStringLiteral("sound.mp3"));
    ASSERT_TRUE(kyWriteFile(mp3, QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + QByteArray(100, '\xff')));
    KyWinAudioClip clip;
    // The clip answers with its own general error, while the wave file gives the exact one,
    // KY_FILE_FORMAT_INVALID, for the same bytes.
    EXPECT_EQ(clip.openFile(mp3), KY_OPERATION_FAILED);
    EXPECT_TRUE(clip.getFilename().isEmpty());
    // Without a sound the operations only report.
    EXPECT_EQ(clip.getLength(), 0);
    EXPECT_EQ(clip.getCurrentPosition(), 0);
    // None of these calls fails outright: the times come back as 0, the position and play() have
    // no effect, and the log is the place where the caller can see why.
    clip.setCurrentPosition(480);
    clip.play();
    EXPECT_FALSE(clip.isPlaying());
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    // findLine() gives an index or -1, so the lines may stand anywhere in the log and in any
    // order.
    for (const QString& text :
         {QStringLiteral("Error creating sound buffer from file, unable to open sound file: ") + mp3,
          QStringLiteral("Error getting audio length."), QStringLiteral("Error trying to get current audio position."),
          QStringLiteral("Error trying to set current audio position.")})
        EXPECT_GE(KyAppTest::findLine(lines, text), 0) << text.toStdString();
}

TEST(KyWinAudioClip, WithoutAnAudioOutputItPlaysNothingAndStaysWhereItWasSet)
{
    // With a real output the position would move on and no warning would come, so the checks below
    // do not apply there.
    if (kyTestHasAudioOutput())
        GTEST_SKIP() << "this machine has an audio output";
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyTestWav wav;
    wav.dataBytes = 88200 * 20;
    const QString path = kyWavPath(QStringLiteral("track.wav"));
    ASSERT_TRUE(wav.write(path));
    KyWinAudioClip clip;
    ASSERT_EQ(clip.openFile(path), KY_NO_ERROR);
    // The rate is kept although nothing plays, and it must not move the position either.
    clip.setRate(2.0);
    EXPECT_EQ(clip.getRate(), 2.0);
    clip.setCurrentPosition(4800);

    KyMessageCatcher catcher;
    clip.play();
    // The clip already counts as playing, so this call does nothing; starting again would add a
    // second warning.
    clip.play();
    EXPECT_TRUE(clip.isPlaying());
    // If the clip ran on with the clock, 30 ms at rate 2 would move it by about 288 ticks, enough
    // to be seen in the check below.
    QThread::msleep(30);
    EXPECT_EQ(clip.getCurrentPosition(), 4800) << "nothing plays, so the position stays";
    const QString warning = QStringLiteral("No audio output device: playback of \"%1\" is skipped").arg(path);
    EXPECT_EQ(catcher.warnings(), QStringList{warning}) << "a sound that plays is not started again";

    // Moving it while it "plays" moves it there, and pausing keeps it.
    clip.setCurrentPosition(9600);
    EXPECT_EQ(clip.getCurrentPosition(), 9600);
    clip.pause();
    EXPECT_FALSE(clip.isPlaying());
    EXPECT_EQ(clip.getCurrentPosition(), 9600);
    EXPECT_EQ(catcher.warnings(), QStringList{warning}) << "moving a playing clip warns no more";
}

// The multimedia library and the sound server's client come with the first sound that plays: a
// core that starts, reads a sound and places it loads neither.
TEST(KyWinAudioClip, TheMultimediaLibrariesComeWithTheFirstSoundThatPlays)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyTestWav wav;
    wav.dataBytes = 88200;
    // One second of sound, so 2400 ticks lie in its middle and there is something left to play.
    const QString path = kyWavPath(QStringLiteral("first.wav"));
    ASSERT_TRUE(wav.write(path));
    KyWinAudioClip clip;
    ASSERT_EQ(clip.openFile(path), KY_NO_ERROR);
    clip.setCurrentPosition(2400);
    EXPECT_EQ(clip.getCurrentPosition(), 2400);
    // The same two names have to be found after play(). That shows the names are right and that
    // these checks do not pass merely because of a misspelled one.
    EXPECT_FALSE(kyMapped("libQt6Multimedia.so"));
    EXPECT_FALSE(kyMapped("libkyaudiooutput.so"));

    KyMessageCatcher catcher;
    clip.play();
    EXPECT_TRUE(clip.isPlaying());
    EXPECT_TRUE(kyMapped("libkyaudiooutput.so"));
    EXPECT_TRUE(kyMapped("libQt6Multimedia.so"));
    clip.pause();
    EXPECT_FALSE(clip.isPlaying());
    // Not an exact value: with an audio output the sound may have moved on before the pause,
    // without one it stays at 2400.
    EXPECT_GE(clip.getCurrentPosition(), 2400);
}
