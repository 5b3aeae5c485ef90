// The Poser importer's movie information: the frame rate, the frame shown, the loop and the sound
// track of a scene.
#include "kypz3importer.h"

#include "kyparseint.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kyscene.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kywinaudioclip.h"

#include "kypz3new.h"

#include <QtWidgets/QApplication>

namespace {

// Time steps are whole ticks of this second: 30 frames per second make a step of 4800 / 30 = 160.
constexpr int kyPz3TicksPerSecond = 4800;

} // namespace

bool KyPZ3Importer::parseMovieInfo(char** tokens, int count)
{
    const char* keyword = tokens[0];
    // The switch below tells these words apart by their first letter alone, which works only
    // because other words have been turned away here.
    const bool known = qstrcmp(keyword, "currentFrame") == 0 || qstrcmp(keyword, "loopStart") == 0
                       || qstrcmp(keyword, "loopEnd") == 0 || qstrcmp(keyword, "framesPerSec") == 0
                       || qstrcmp(keyword, "soundFile") == 0;
    if (!known)
        return true;
    if (count < 2) {
        reportError(tr("No value specified"));
        return true;
    }
    const int number = parseInt(tokens[1]);
    switch (keyword[0]) {
    case 'c':
        // Multiplied in 64 bits and then limited, so a huge frame number cannot overflow. Frame 10
        // at a step of 160 gives 1600. The step is the one the scene has when this line is read.
        if (kyScene)
            m_movieTime = int(qBound<qint64>(-1, qint64(number) * kyScene->getTimeStep(), qint64(INT_MAX)));
        break;
    // The fifth letter separates loopStart from loopEnd. Both are kept as frame numbers, not as
    // ticks.
    case 'l':
        (keyword[4] == 'S' ? m_loopStart : m_loopEnd) = number;
        break;
    case 'f':
        // Only rates that leave a step of at least one tick divide the second.
        if (number < 1 || number > kyPz3TicksPerSecond)
            reportWarning(tr("Invalid framesPerSec value"));
        else if (kyScene)
            kyScene->setTimeStep(KyTime(kyPz3TicksPerSecond / number));
        break;
    default:
        readSoundFile(joinTokens(tokens, 1, count));
        break;
    }
    return true;
}

void KyPZ3Importer::readSoundFile(const QString& name)
{
    if (!kyScene)
        return;
    if (kyScene->getAudio()) {
        // The answer is the index of the button, so only 1, "Replace", goes on; any other result
        // keeps the present audio.
        const int answer = KyMessageService::ask(
            QApplication::activeModalWidget(), KyMessageService::Question, tr("Replace Audio File"),
            tr("Do you want to keep your existing audio file or replace it with the one specified in the file?"),
            {tr("Keep"), tr("Replace")}, 0, -1);
        if (answer != 1)
            return;
    }
    auto* clip = kyPz3New<KyWinAudioClip>();
    // The scene takes over this reference; dropping it deletes a clip nobody took.
    clip->ref();
    QString path;
    KyMultiMediaMgr* media = kyApp ? kyApp->getMultiMediaMgr() : nullptr;
    const KyTime step = kyScene->getTimeStep();
    // The order matters: resolveRuntimePath fills the path that importAudioClip reads. A result of
    // 0 means success.
    if (media && resolveRuntimePath(name, path, true) && media->importAudioClip(path, clip, -1) == 0) {
        const KyTime length = clip->getLength();
        kyScene->setAudio(clip, m_curFrame);
        // Sets the loop end to the clip's length in frames, over any earlier value: 16000 ticks at
        // a step of 160 give 100.
        if (step > 0)
            m_loopEnd = int(length / step);
        return;
    }
    clip->unref();
}
