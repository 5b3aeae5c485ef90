/*
 * Gathers the passed pixels in one ARGB image and writes a file as each frame ends. beginRender
 * allocates that image, so it comes before the cycle of beginFrame, passData and finishFrame;
 * finishRender frees it again. A movie goes through temporary PNG files: finishFrame hands their
 * paths to the clip, and finishRender exports the clip. Frame numbers and the cut of a series come
 * from the scene's animation range and time step, which are asked for anew at each use.
 */
#include "render/kyimagerenderhandler.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "fileio/kyfileio.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kyvideoclip.h"
#include "render/kyimagemgr.h"
#include "render/kyrenderdata.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>

struct KyImageRenderHandler::Private
{
    QImage image;
    int width = 0;
    int height = 0;
    int numFrames = 1;
    // In the scene's time units, not frames; divided by the time step it gives the number of the
    // first frame.
    int startTime = 0;
    // Counted from the start of the render, not of the scene; -1 until the first beginFrame.
    int frameIndex = -1;
    bool isMovie = false;
    // Stays set once one save failed, so a later frame that saves well does not hide the loss.
    bool saveFailed = false;
    QString filename;
    // Only while a movie render runs.
    std::unique_ptr<KyVideoClip> videoClip;
};

namespace {

KyTime kyHandlerTimeStep()
{
    const KyTime step = kyScene ? kyScene->getTimeStep() : 160;
    // A step of 0 would stop every division by it below.
    return step > 0 ? step : 160;
}

KyTimeRange kyHandlerAnimRange()
{
    return kyScene ? kyScene->getAnimRange() : KyTimeRange(0, 0);
}

} // namespace

KyImageRenderHandler::KyImageRenderHandler(const QSize& size, int startTime, const QString& filename)
    : KyImageRenderHandler(size, startTime, 1, filename, false)
{
}

KyImageRenderHandler::KyImageRenderHandler(const QSize& size, int startTime, int numFrames,
                                           const QString& filename, bool isMovie)
    : d(std::make_unique<Private>())
{
    const KyTimeRange range = kyHandlerAnimRange();
    const KyTime step = kyHandlerTimeStep();
    d->width = size.width();
    d->height = size.height();
    d->numFrames = numFrames;
    d->filename = filename;
    d->isMovie = isMovie;
    // The clamp comes first because the cut below counts from the clamped start.
    d->startTime = startTime < range.start ? range.start : startTime > range.end ? range.end : startTime;
    // With start 800, step 160, range end 1600 and 20 frames, the last would fall on 800 + 19 *
    // 160 = 3840, so (1600 - 800) / 160 + 1 = 6 frames remain, the sixth exactly on 1600. The sum
    // is taken in 64 bits because a large frame count times the step can exceed an int.
    if (d->numFrames > 1 && qint64(d->startTime) + qint64(d->numFrames - 1) * step > range.end)
        d->numFrames = (range.end - d->startTime) / step + 1;
}

KyImageRenderHandler::~KyImageRenderHandler() = default;

void KyImageRenderHandler::beginRender()
{
    d->image = QImage(d->width, d->height, QImage::Format_ARGB32);
    if (!d->isMovie)
        return;
    const KyTime step = kyHandlerTimeStep();
    // The third argument falls as the step grows: a step of 160 gives 4800 / 160 = 30.
    d->videoClip = std::make_unique<KyVideoClip>(d->width, d->height, 4800 / step);
    // The audio's start is made relative to the render's: audio from frame 10 at step 160 in a
    // render from 800 gets 1600 - 800 = 800. It is negative when the audio starts before the
    // render.
    if (kyScene)
        d->videoClip->setAudio(kyScene->getAudio(), kyScene->getAudioStartFrame() * step - d->startTime);
}

void KyImageRenderHandler::finishRender()
{
    d->image = QImage();
    if (!d->videoClip)
        return;
    // Without a manager or a file name the clip is dropped unexported, and that does not count as
    // a failed save.
    KyMultiMediaMgr* movies = kyApp ? kyApp->getMultiMediaMgr() : nullptr;
    if (movies && !d->filename.isEmpty()) {
        const unsigned int code = movies->exportVideoClip(d->filename, *d->videoClip, -1);
        if (code != KY_NO_ERROR) {
            d->saveFailed = true;
            showSaveError(code, d->filename);
        }
    }
    d->videoClip.reset();
}

void KyImageRenderHandler::beginFrame(int frame)
{
    // Cleared to transparent, since the image is reused and would otherwise show the last frame
    // wherever no data is passed.
    d->image.fill(0);
    d->frameIndex = frame;
}

void KyImageRenderHandler::passData(const KyRenderData& data)
{
    data.copyToImage(d->image, 0, 0);
}

QString KyImageRenderHandler::frameNumberString() const
{
    const KyTime step = kyHandlerTimeStep();
    const int digits = qMax(1, int(QString::number(kyHandlerAnimRange().end / step).size()));
    // With range end 4800, step 160 and start 800, the frame at index 2 is 800 / 160 + 2 = 7,
    // written "07" because 4800 / 160 = 30 has two digits.
    return QStringLiteral("%1").arg(d->startTime / step + d->frameIndex, digits, 10, QLatin1Char('0'));
}

void KyImageRenderHandler::finishFrame()
{
    QString path;
    // True only for a file name the caller gave; a temporary file that fails to save raises no box
    // and leaves saveFailed alone.
    bool showErrors = false;
    // Without an application there is no temporary folder: only a named file is written.
    const QString temp = kyApp ? kyApp->getTempRenderFilename() : QString();
    if (d->isMovie) {
        path = temp + frameNumberString() + QStringLiteral(".png");
        if (d->videoClip)
            d->videoClip->appendFrameFile(path);
    } else if (d->numFrames < 2) {
        showErrors = !d->filename.isEmpty();
        path = showErrors ? d->filename : temp + QStringLiteral(".png");
    } else if (!d->filename.isEmpty()) {
        showErrors = true;
        path = KyFileIO::getFilePath(d->filename) + QLatin1Char('/') + KyFileIO::getBaseFileName(d->filename)
               + frameNumberString() + QLatin1Char('.') + KyFileIO::getFileExtension(d->filename);
    } else {
        path = temp + frameNumberString() + QStringLiteral(".png");
    }
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    if (!images || (!showErrors && temp.isEmpty()))
        return;
    const unsigned int code = images->saveImage(path, d->image, -1);
    if (code != KY_NO_ERROR && showErrors) {
        d->saveFailed = true;
        showSaveError(code, d->filename);
    }
}

bool KyImageRenderHandler::hasSaveFailed() const
{
    return d->saveFailed;
}

void KyImageRenderHandler::showSaveError(unsigned int code, const QString& name)
{
    const QString text = code == KY_UNABLE_TO_OPEN_FILE
                             ? tr("Unable to open file \"%1\" for writing! The render could not be saved.").arg(name)
                             : tr("Error saving file \"%1\". The render could not be saved.").arg(name);
    KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Critical, tr("Error Saving"), text,
                          {tr("&Cancel")});
}

QSize KyImageRenderHandler::getSize() const
{
    return QSize(d->width, d->height);
}

int KyImageRenderHandler::getStartingTime() const
{
    return d->startTime;
}

int KyImageRenderHandler::getNumFrames() const
{
    return d->numFrames;
}
