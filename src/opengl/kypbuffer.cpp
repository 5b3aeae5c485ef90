/*
 * Renders the scene off screen into a frame buffer object with a context of its own that shares
 * objects with the views. createBuffer runs from an event posted at construction or when the
 * setting is switched on, and freeBuffer undoes it. A render walks frames and, within each, tiles
 * no larger than the buffer: drawScene draws one, getCurrentImage reads it back, and the handler
 * receives it. Drawing and reading both pass through makeCurrent, which frees the buffer when the
 * switch fails, so isValid can turn false between two calls.
 */
#include "opengl/kypbuffer.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kygldiagnostics.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kycartoonstyle.h"
#include "opengl/kyimagetiles.h"
#include "opengl/kyopengl.h"
#include "opengl/kyopenglrendersettings.h"
#include "opengl/kysceneframe.h"
#include "opengl/kytexturedstyle.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>

#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <new>

#ifndef GL_MAX_RENDERBUFFER_SIZE
// For OpenGL headers that lack the name.
#define GL_MAX_RENDERBUFFER_SIZE 0x84E8
#endif

namespace {

// The posted event that makes the buffer once the event loop runs, after start-up made the views.
const QEvent::Type kyPBufferInitEvent = QEvent::Type(1018);

// Frame buffer objects were found with the driver when the pixel buffer was made.
bool kyPBufferSupported = false;

// The settings path of both keys below. Whoever pushes it has to pop it again, or later reads of
// other settings would look beneath it.
const QString kyPBufferGroup = QStringLiteral("OpenGL");
const QString kyPixelBufferKey = QStringLiteral("PixelBuffer");
const QString kyMaxSizeKey = QStringLiteral("PBufferMaxSize");

QString kyGLErrorText(GLenum error)
{
    const char* text = reinterpret_cast<const char*>(gluErrorString(error));
    return QString::fromLatin1(text ? text : "");
}

void kyPBufferReport(const QString& text)
{
    if (kyApp)
        kyApp->statusLine(text, true);
}

QOpenGLFunctions_2_1* kyPBufferGL(QOpenGLContext* context)
{
    // Null without a context, or when the context cannot offer the OpenGL 2.1 functions;
    // createBuffer and makeCurrent both treat that as failure.
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

} // namespace

struct KyPBuffer::Private
{
    // The real size of the buffer, which can be below getMaxSize(); both are 0 while there is
    // none.
    int height = 0;
    int width = 0;
    // Declared before the context and the buffer, so it is destroyed after them, the order
    // freeBuffer keeps too.
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> buffer;
};

KyPBuffer::KyPBuffer()
{
    d.reset(new (std::nothrow) Private);
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    // The OpenGL object keeps the pixel buffer; no script engine may collect it.
    KyScriptOwnership::keep(this);
    // Asked only here: constructed without a current context, the class counts as unsupported and
    // createBuffer refuses from then on.
    kyPBufferSupported = QOpenGLContext::currentContext() && QOpenGLFramebufferObject::hasOpenGLFramebufferObjects();
    if (QCoreApplication::instance())
        QCoreApplication::postEvent(this, new QEvent(kyPBufferInitEvent));
}

KyPBuffer::~KyPBuffer()
{
    // Done by hand because the frame buffer object has to be deleted with its context current.
    freeBuffer();
}

bool KyPBuffer::event(QEvent* event)
{
    if (event->type() != kyPBufferInitEvent)
        return QObject::event(event);
    // Start-up turns the events before it makes the views the buffer shares its objects with; the
    // buffer then waits until start-up is done, and is there before the first file opens.
    if (kyApp && kyApp->isStarting() && !Ky3DViewport::sharedWidget()) {
        // The connection fires once and ends with this object. The setting is asked again in the
        // slot because it may have changed in the meantime.
        connect(
            kyApp, &KyApp::starting, this,
            [this]() {
                if (isEnabled())
                    createBuffer();
            },
            Qt::SingleShotConnection);
        return true;
    }
    if (isEnabled())
        createBuffer();
    return true;
}

bool KyPBuffer::isValid() const
{
    return d->context && d->buffer;
}

bool KyPBuffer::isSupported()
{
    return kyPBufferSupported;
}

bool KyPBuffer::isEnabled()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // Without settings the buffer counts as disabled, which is also the default of a missing key.
    if (!settings)
        return false;
    settings->pushPath(kyPBufferGroup);
    const bool enabled = settings->getBoolValue(kyPixelBufferKey, false);
    settings->popPath();
    return enabled;
}

void KyPBuffer::setEnabled(bool onOff)
{
    // Compared with the stored setting, not with the buffer: enabling again after a failed
    // creation does not retry.
    if (onOff == isEnabled())
        return;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(kyPBufferGroup);
        settings->setBoolValue(kyPixelBufferKey, onOff);
        settings->popPath();
    }
    if (onOff)
        createBuffer();
    else
        freeBuffer();
}

int KyPBuffer::roundMaxSize(int size)
{
    // Sizes round up to the next of three steps and stop at the last: 700 gives 1024, 1500 gives
    // 2048, 5000 gives 2048, and zero or less gives 512.
    if (size <= 512)
        return 512;
    if (size <= 1024)
        return 1024;
    return 2048;
}

int KyPBuffer::getMaxSize() const
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    int size = 1024;
    if (settings) {
        settings->pushPath(kyPBufferGroup);
        size = settings->getIntValue(kyMaxSizeKey, 1024);
        settings->popPath();
    }
    // The stored number is rounded as well, so a settings value of 800 yields 1024.
    return roundMaxSize(size);
}

void KyPBuffer::setMaxSize(int maxSize)
{
    const int rounded = roundMaxSize(maxSize);
    // Compared after rounding: 900 changes nothing while 1024 is in force. An existing buffer
    // keeps its size; the new limit counts at the next createBuffer.
    if (rounded == getMaxSize())
        return;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(kyPBufferGroup);
        settings->setIntValue(kyMaxSizeKey, rounded);
        settings->popPath();
    }
}

int KyPBuffer::getHeight() const
{
    return d->height;
}

int KyPBuffer::getWidth() const
{
    return d->width;
}

bool KyPBuffer::createBuffer()
{
    // An existing buffer is not replaced; false here means that nothing new was made.
    if (!isSupported() || d->context || d->buffer)
        return false;
    if (kyApp)
        kyApp->log(QStringLiteral("Creating Pixel Buffer"));
    if (Ky3DViewport* shared = Ky3DViewport::sharedWidget())
        shared->makeCurrent();
    else
        qDebug("No viewport to share contexts with.");
    QOpenGLContext* share = KyOpenGL::getShareContext();
    const QSurfaceFormat format = share ? share->format() : QSurfaceFormat::defaultFormat();

    d->context.reset(new (std::nothrow) QOpenGLContext);
    d->surface.reset(new (std::nothrow) QOffscreenSurface);
    if (!d->context || !d->surface)
        throw QString(QStringLiteral("Out of Memory"));
    // Format and share context only take effect when set before create().
    d->context->setFormat(format);
    d->context->setShareContext(share);
    d->surface->setFormat(format);
    d->surface->create();
    // Each step needs the one before it. Whatever fails, freeBuffer returns to the empty state, so
    // a later call can start afresh.
    if (!d->context->create() || !d->surface->isValid() || !d->context->makeCurrent(d->surface.get())) {
        freeBuffer();
        return false;
    }
    // Only noted: the buffer is still made, though without the display lists and textures of the
    // views.
    if (share && !QOpenGLContext::areSharing(d->context.get(), share))
        qDebug("Failed to setup shared lists for the Pixel Buffer");
    QOpenGLFunctions_2_1* gl = kyPBufferGL(d->context.get());
    if (!gl) {
        freeBuffer();
        return false;
    }
    clearGLErrors();
    GLint largest = 0;
    gl->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    QOpenGLFramebufferObjectFormat bufferFormat;
    bufferFormat.setAttachment(QOpenGLFramebufferObject::Depth);
    bufferFormat.setInternalTextureFormat(GL_RGBA8);
    // The largest first; what the driver cannot make is not asked for.
    for (int side = getMaxSize(); !d->buffer && side >= 512; side /= 2) {
        // With a limit of 2048 and a driver maximum of 1024, side 2048 is skipped and 1024 tried;
        // if that is not valid, 512 is the last attempt.
        if (side > largest)
            continue;
        auto* buffer = new (std::nothrow) QOpenGLFramebufferObject(side, side, bufferFormat);
        if (!buffer)
            throw QString(QStringLiteral("Out of Memory"));
        if (buffer->isValid())
            d->buffer.reset(buffer);
        else
            delete buffer;
    }
    if (!d->buffer) {
        freeBuffer();
        return false;
    }
    // Errors were cleared before the first attempt, so what is pending after this comes from
    // making or binding the buffer.
    d->buffer->bind();
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR) {
        kyPBufferReport(tr("Error creating pixel buffer: %1").arg(kyGLErrorText(error)));
        freeBuffer();
        return false;
    }
    d->width = d->buffer->width();
    d->height = d->buffer->height();
    if (kyApp)
        kyApp->log(QStringLiteral("Pixel buffer - Width: %1 Height: %2").arg(d->width).arg(d->height));
    // Comes last because it goes through makeCurrent, which needs both the context and the buffer
    // in place.
    initializeGL();
    return true;
}

void KyPBuffer::freeBuffer()
{
    if (d->buffer) {
        // The buffer can only delete its OpenGL names while its context is current, so that is
        // tried first.
        if (d->context && d->surface && d->surface->isValid() && d->context->makeCurrent(d->surface.get())) {
            d->buffer.reset();
            d->context->doneCurrent();
        } else {
            // Without its context current the buffer's names go with the context.
            (void)d->buffer.release();
        }
    }
    // Covers a context left current without a buffer, as when createBuffer gives up halfway.
    if (d->context && QOpenGLContext::currentContext() == d->context.get())
        d->context->doneCurrent();
    // The context goes before the surface it was made current on.
    d->context.reset();
    d->surface.reset();
    d->width = 0;
    d->height = 0;
}

bool KyPBuffer::makeCurrent()
{
    if (!d->context || !d->buffer)
        return false;
    // What was left pending belongs to whoever drew before; the switch reports only its own.
    const bool switched = d->context->makeCurrent(d->surface.get());
    QOpenGLFunctions_2_1* gl = switched ? kyPBufferGL(d->context.get()) : nullptr;
    // Assumed until the binding proves otherwise, so a failed switch or missing functions take the
    // error path as well.
    GLenum error = GL_INVALID_OPERATION;
    if (gl) {
        clearGLErrors();
        d->buffer->bind();
        error = gl->glGetError();
    }
    if (error == GL_NO_ERROR)
        return true;
    // A buffer that cannot be made current is given up; after this isValid() is false until
    // createBuffer succeeds again.
    freeBuffer();
    kyPBufferReport(tr("Error making pixel buffer current context: %1").arg(kyGLErrorText(error)));
    return false;
}

void KyPBuffer::doneCurrent()
{
    // Leaves alone a context that somebody else has made current since.
    if (d->context && QOpenGLContext::currentContext() == d->context.get())
        d->context->doneCurrent();
}

void KyPBuffer::initializeGL()
{
    if (!makeCurrent())
        return;
    // Not null here: makeCurrent succeeds only when it found these functions.
    QOpenGLFunctions_2_1* gl = kyPBufferGL(d->context.get());
    gl->glFrontFace(GL_CCW);
    gl->glEnable(GL_DEPTH_TEST);
    // Back faces are lit with their normals reversed, so open surfaces do not turn dark from
    // behind.
    gl->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    gl->glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    gl->glEnable(GL_COLOR_MATERIAL);
    gl->glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // From a cleared alpha of 0, layers of 0.3 and 0.5 add up to 0.8 with the separate function.
    // The plain one leaves 0.09 after the first and 0.5 * 0.5 + 0.09 * 0.5 = 0.295 after the
    // second.
    gl->glEnable(GL_BLEND);
    // Where it can, alpha accumulates: a picture's alpha tells how much of it anything covers.
    if (kyOGL && kyOGL->isOGLExtensionSupported(QStringLiteral("GL_EXT_blend_func_separate")))
        gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    else
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    gl->glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    setGLOptions();
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR)
        kyPBufferReport(tr("Error while initializing OpenGL PBuffer: %1").arg(kyGLErrorText(error)));
}

// Called at the end of initializeGL, before its error check, so errors raised here would be
// reported there.
void KyPBuffer::setGLOptions()
{
}

QImage KyPBuffer::getCurrentImage(const QRect& rect)
{
    // The rectangle is in OpenGL's terms, with its origin at the lower left of the buffer.
    if (rect.width() <= 0 || rect.height() <= 0)
        return QImage();
    QImage image(rect.size(), QImage::Format_RGB32);
    if (image.isNull() || !makeCurrent())
        return QImage();
    QOpenGLFunctions_2_1* gl = kyPBufferGL(d->context.get());
    // With 4 bytes a pixel and no row length set, OpenGL's rows are exactly as long as the
    // image's, so the pixels can go straight into its memory.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // This format and type give one 32-bit word per pixel with alpha highest and blue lowest, the
    // layout of Format_RGB32 on either byte order.
    gl->glReadPixels(rect.x(), rect.y(), rect.width(), rect.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     image.bits());
    // OpenGL delivers the bottom row first and QImage keeps the top row first, hence the vertical
    // flip.
    return image.mirrored(false, true);
}

void KyPBuffer::drawScene(KyCamera* camera, KyDrawStyle& style, const QColor& background, const QSize& size,
                          const QRect& rect)
{
    if (!makeCurrent() || !kyScene)
        return;
    QOpenGLFunctions_2_1* gl = kyPBufferGL(d->context.get());
    clearGLErrors();
    // Clears the whole buffer, even for a smaller tile, so nothing of the previous tile remains.
    KySceneFrame::clear(gl, d->width, d->height, background);
    KySceneFrame frame;
    // The size is the whole picture's and the rectangle this tile's part of it. When the frame
    // cannot begin, the buffer keeps the bare background and end is not called.
    if (!frame.begin(style, camera, size, rect, false))
        return;
    frame.shade();
    kyScene->draw(style);
    frame.unshade();
    frame.end();
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR && kyApp)
        kyApp->log(tr("OpenGL error while drawing to the viewport: %1").arg(kyGLErrorText(error)));
}

KyDrawStyle* KyPBuffer::createRenderStyle()
{
    KyRenderOptions* options = kyApp ? kyApp->getRenderOptions() : nullptr;
    if (options && options->getRenderStyle() == KyRenderOptions::Cartoon) {
        auto* cartoon = new (std::nothrow) KyCartoonStyle;
        if (!cartoon)
            throw QString(QStringLiteral("Out of Memory"));
        // The caller must have made the buffer's context current, since this depends on what that
        // context can run.
        if (cartoon->isEnabled())
            return cartoon;
        delete cartoon;
        KyMessageService::ask(QApplication::activeWindow(), KyMessageService::Information,
                              tr("Render Style not available"),
                              tr("Sorry, but your hardware does not support the Cartoon render style for OpenGL "
                                 "rendering. Move the render options\nslider to \"Software Render\" to render in "
                                 "Cartoon style. This render will continue in \"Normal\" style."),
                              {tr("&OK")});
        // Stored in the options, so the next render takes the textured style without asking again.
        options->setRenderStyle(KyRenderOptions::Normal);
    }
    auto* textured = new (std::nothrow) KyTexturedStyle;
    if (!textured)
        throw QString(QStringLiteral("Out of Memory"));
    return textured;
}

bool KyPBuffer::hardwareRender(KyRenderHandler* handler, KyCamera* camera)
{
    // Differs from renderThumbnail only in the render quality set on the style.
    return render(handler, camera, false);
}

bool KyPBuffer::renderThumbnail(KyRenderHandler* handler, KyCamera* camera)
{
    return render(handler, camera, true);
}

bool KyPBuffer::render(KyRenderHandler* handler, KyCamera* camera, bool thumbnail)
{
    // Both are 0 without a scene. The time is noted before the loop moves it, so it can be put
    // back at the end.
    const int step = kyScene ? kyScene->getTimeStep() : 0;
    const int before = kyScene ? kyScene->getTime() : 0;
    if (!isValid() || !handler)
        return false;
    const QSize size = handler->getSize();
    if (!KyOpenGLRenderSettings::isRenderableSize(size))
        return false;
    const int start = handler->getStartingTime();
    // Used only for the number in the status line: a start of 320 at 160 a frame gives 2, so the
    // first frame reads as 3. The test avoids a division by zero.
    const int firstFrame = step > 0 ? start / step : 0;

    // Whether the cartoon program runs is asked of the context it is to run in.
    if (!makeCurrent())
        return false;
    KyDrawStyle* style = createRenderStyle();
    // Held through all frames and given back by unref after the handler has finished.
    style->ref();
    style->setDrawObjectsOnly(true);
    style->setRenderQuality(!thumbnail);

    const KyImageTiles grid(size, QSize(d->width, d->height));
    const int columns = grid.columns();
    const int rows = grid.rows();
    // The returns above leave the handler unstarted; from here on there is none until finishRender
    // has been called, even after a cancel.
    handler->beginRender();
    const int frames = handler->getNumFrames();
    // One step per tile: 10 frames of 2 rows by 3 columns make 60. Counted in 64 bits and capped,
    // since the progress takes an int.
    const qint64 steps = qint64(std::max(0, frames)) * rows * columns;
    if (kyApp)
        kyApp->startProgress(QString(), int(std::min<qint64>(steps, INT_MAX)), true);
    bool cancelled = false;
    for (int i = 0; i < frames && !cancelled; ++i) {
        handler->beginFrame(i);
        // The scene has to be at the frame's time before its first tile is drawn, and all tiles of
        // a frame share that time.
        if (kyScene)
            kyScene->setTime(start + i * step);
        if (kyApp)
            kyApp->statusLine(frames < 2 ? tr("Rendering image") : tr("Rendering frame %1").arg(firstFrame + i + 1),
                              true);
        bool cutShort = false;
        for (int r = 0; r < rows && !cancelled; ++r) {
            for (int c = 0; c < columns && !cancelled; ++c) {
                drawScene(camera, *style, handler->getBackColor(), size, grid.rect(r, c));
                // Read from the corner of the buffer, whatever place the tile has in the picture;
                // passData gets that place separately.
                const QImage tile = getCurrentImage(QRect(QPoint(0, 0), grid.size(r, c)));
                const QPoint at = grid.position(r, c);
                handler->passData(KyRenderData(at.x(), at.y(), tile));
                cancelled = kyApp && kyApp->progressIsCancelled();
                // A cancel noticed after the last tile does not cut the frame short. With 2 rows
                // and 3 columns, r = 1 and c = 2 still finishes it, while r = 0 and c = 2 does
                // not.
                if (cancelled)
                    cutShort = r < rows - 1 || c < columns - 1;
                else if (kyApp)
                    kyApp->stepProgress(1);
            }
        }
        // A frame the user cut short is not finished: a file keeps what it held before.
        if (!cutShort)
            handler->finishFrame();
    }
    handler->finishRender();
    // Also done after a cancel, so the user finds the scene at the time it had. An unchanged time
    // is not set again.
    if (kyScene && kyScene->getTime() != before)
        kyScene->setTime(before);
    if (kyApp) {
        kyApp->finishProgress();
        kyApp->statusLine(tr("Finished Rendering"), true);
    }
    style->unref();
    // False after a cancel too, even when the last frame was finished.
    return !cancelled;
}
