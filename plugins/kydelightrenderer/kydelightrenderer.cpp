/*
 * Drives 3Delight through its C interface and runs its command-line tools as child processes.
 * render() and customRender() both end in doRender(), which steps the scene time and calls
 * renderFrame() frame by frame; that calls renderShadowMaps() first and hands the map files to the
 * lights. Both passes open a context, set options, open the world, send the nodes and leave the
 * rest to runRenderThread(). Texture jobs go another way: prepareImage() queues them, a timer
 * starts them and delightProcessFinished() reports them. doRender() clears renderStopped at the
 * start and checks it after each frame.
 */
#include "kydelightrenderer.h"

#include "kydelightimageprepprocess.h"
#include "kydelightoptions.h"
#include "kydelightoptionsframe.h"
#include "kydelightprocess.h"
#include "kyrenderbucketqueue.h"
#include "kyrenderthread.h"

#include "base/kyapp.h"
#include "base/kyfloatcolor.h"
#include "base/kylogevent.h"
#include "base/kymessageservice.h"
#include "elements/kybackdrop.h"
#include "elements/kycamera.h"
#include "elements/kylight.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyfileio.h"
#include "render/kyimagemgr.h"
#include "render/kyrenderhandler.h"
#include "render/kyrenderoptions.h"
#include "render/kyrendersettings.h"
#include "render/kyshaderdescription.h"
#include "render/kyshaderparameter.h"
#include "render/kytexture.h"

#include <QtCore/QCoreApplication>
#include <algorithm>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

namespace {

// Below this many free bytes in the temporary folder the user is asked before rendering.
constexpr quint64 kyDelightMinFreeSpace = 0x20000000;
// A deep shadow map is rendered at this size.
constexpr int kyDelightShadowMapSize = 1024;
// Image tools that run at once.
constexpr int kyDelightMaxProcesses = 4;

char* kyChars(const char* text)
{
    return const_cast<char*>(text);
}

// Maps the number of the pixel filter option to the kit's filter function: 3 gives the Gaussian,
// while 4 and any number outside 0 to 3 get the sinc filter, so no value fails.
KyFilterFunc kyDelightFilter(int filter)
{
    switch (filter) {
    case 0:
        return KiBoxFilter;
    case 1:
        return KiTriangleFilter;
    case 2:
        return KiCatmullRomFilter;
    case 3:
        return KiGaussianFilter;
    default:
        return KiSincFilter;
    }
}

} // namespace

KyDelightRenderer::KyDelightRenderer()
{
    m_startTimer = new QTimer(this);
    connect(m_startTimer, &QTimer::timeout, this, &KyDelightRenderer::startPendingProc);
    // Queued jobs hold texture pointers, so clearing the scene drops those not yet started.
    if (kyScene)
        connect(kyScene, &KyScene::sceneCleared, this, &KyDelightRenderer::clearPendingProcs);
}

// Only queued processes are deleted here. Those already started have left the queue and delete
// themselves when they end.
KyDelightRenderer::~KyDelightRenderer()
{
    clearPendingProcs();
}

// An empty query puts doRender() back to asking kyApp.
void KyDelightRenderer::setDiskSpaceQuery(DiskSpaceQuery query)
{
    m_diskSpace = std::move(query);
}

// Takes a snapshot of the scene's lights and nodes. Without a scene both lists stay empty and the
// render still goes ahead.
bool KyDelightRenderer::render(KyRenderHandler* handler, KyCamera* camera, const KyRenderOptions& options)
{
    QList<KyLight*> lights;
    QList<KyNode*> nodes;
    if (kyScene) {
        for (auto it = kyScene->lightListIterator(); it.hasNext();)
            lights.append(it.next());
        for (auto it = kyScene->nodeListIterator(); it.hasNext();)
            nodes.append(it.next());
    }
    return doRender(handler, camera, lights, nodes, options);
}

bool KyDelightRenderer::customRender(KyRenderHandler* handler, KyCamera* camera, QList<KyLight*>& lights,
                                     QList<KyNode*>& nodes, const KyRenderOptions& options)
{
    return doRender(handler, camera, lights, nodes, options);
}

// Runs the whole sequence of frames; true when no frame failed and no stop came. The lists are
// copies, but the lights and nodes they point to must outlive the call, although events are
// processed around each frame.
bool KyDelightRenderer::doRender(KyRenderHandler* handler, KyCamera* camera, QList<KyLight*> lights,
                                 QList<KyNode*> nodes, const KyRenderOptions& options)
{
    const KyTime timeStep = kyScene ? kyScene->getTimeStep() : 160;
    const KyTime keptTime = kyScene ? kyScene->getTime() : 0;

    // A query that fails counts as no space, so the user is asked.
    quint64 freeBytes = 0;
    const QString tempPath = kyApp ? kyApp->getTempPath() : QDir::tempPath();
    if (m_diskSpace)
        freeBytes = m_diskSpace(tempPath);
    else if (kyApp)
        kyApp->getDiskSpace(tempPath, nullptr, &freeBytes);
    // The limit 0x20000000 is 512 MiB. A refusal returns before the cursor, the progress or the
    // handler has been touched, so there is nothing to undo.
    if (freeBytes < kyDelightMinFreeSpace) {
        const int answer = KyMessageService::ask(
            QApplication::activeModalWidget(), KyMessageService::Warning, tr("Low Disk Space"),
            tr("Your disk space is getting low! You may not have enough\n"
               "disk space available for temporary files during rendering."),
            {tr("Contin&ue"), tr("&Cancel")}, 0, 1);
        if (answer != 0)
            return false;
    }

    // A stop left from the last render would end this one after its first frame. m_rendering is
    // set before the images are prepared, so that tools started meanwhile keep their normal
    // priority in startPendingProc().
    renderStopped = 0;
    m_rendering = true;
    KyApp::setBusyCursor();
    if (kyApp)
        kyApp->startProgress(tr("Rendering in 3Delight"), 0, true, true);

    if (kyApp && kyApp->getImageMgr()) {
        try {
            kyApp->getImageMgr()->prepareAllImages(this);
        } catch (...) {
            kyApp->log(QStringLiteral("Error processing images in KyDelightRenderer::doRender()"));
        }
    }

    emit aboutToRender(this);

    const int startTime = handler->getStartingTime();
    // Serves only the status line: a start time of 800 with a step of 160 begins at frame 5. A
    // step of 0 cannot be divided by, so the count then begins at 0.
    int frameNumber = timeStep > 0 ? startTime / int(timeStep) : 0;
    handler->beginRender();
    const int frames = handler->getNumFrames();
    bool ok = true;
    for (int i = 0; i < frames; ++i) {
        QString status;
        if (frames < 2)
            status = tr("Rendering image");
        else
            status = tr("Rendering frame %1").arg(frameNumber++);
        if (kyApp)
            kyApp->statusLine(status, true);
        if (kyScene)
            kyScene->setTime(KyTime(startTime + i * timeStep));
        QCoreApplication::processEvents();
        handler->beginFrame(i);
        ok = renderFrame(handler, camera, lights, nodes, options);
        QCoreApplication::processEvents();
        handler->finishFrame();
        // finishFrame() has already run, so beginFrame() is paired even when the loop ends early;
        // finishRender() below does the same for beginRender().
        if (!ok || renderStopped)
            break;
    }

    handler->finishRender();
    if (kyScene)
        kyScene->setTime(keptTime);
    m_rendering = false;
    emit renderFinished(this);
    if (kyApp)
        kyApp->finishProgress();

    bool result = ok;
    // A stop is judged apart from ok, because renderFrame() returns true when it was stopped
    // before the main pass.
    if (renderStopped) {
        if (kyApp)
            kyApp->statusLine(tr("Render Cancelled"), true);
        result = false;
    } else if (kyApp) {
        kyApp->statusLine(tr("Finished Rendering"), true);
    }
    KyApp::clearBusyCursor();
    return result;
}

// Renders one deep shadow map for each light that asks for one, each in a kit context of its own,
// and appends the file names to shadowMaps. The list must come in empty, since renderFrame() pairs
// entry i with light i.
void KyDelightRenderer::renderShadowMaps(KyRenderHandler*, KyCamera* camera, const QList<KyLight*>& lights,
                                         const QList<KyNode*>& nodes, QStringList& shadowMaps,
                                         const KyRenderOptions& options)
{
    const QString home = kyApp ? kyApp->getHomePath() : QString();
    const QByteArray dsmDriver = (home + QStringLiteral("/displays/dsm.dpy")).toLocal8Bit();
    const QByteArray bitmapDriver = (home + QStringLiteral("/displays/bitmap.dpy")).toLocal8Bit();
    KyRenderSettings settings(this, &options);
    settings.setShadowPass(true);
    settings.setBackgroundColor(Qt::black);

    for (int i = 0; i < lights.size(); ++i) {
        if (renderStopRequested())
            break;
        KyLight* light = lights.at(i);
        // A skipped light gets an empty entry so that later indexes still match: with light 0 off
        // and light 1 mapped, the file name stands at index 1.
        if (!light->isOn() || light->getShadowType() != KyLight::DeepShadowMap) {
            shadowMaps.append(QString());
            continue;
        }
        const QString lightName = light->getName();
        if (kyApp)
            kyApp->startProgress(tr("Creating shadow map for \"%1\"").arg(lightName),
                                 kyDelightShadowMapSize * kyDelightShadowMapSize, true, true);
        // The light's name comes from the scene file: escaped, it cannot lead out of the
        // temporary folder.
        const QString mapFile = (kyApp ? kyApp->getTempFilename() : QDir::tempPath() + QStringLiteral("/d")) +
                                QStringLiteral("_%1").arg(KyFileIO::fixName(lightName)) + QStringLiteral(".shd");
        shadowMaps.append(mapFile);
        const QByteArray mapName = mapFile.toLocal8Bit();

        KiBegin(nullptr);
        // The kit takes option values by address, so it gets the address of a variable that holds
        // the function pointer. The null ends the argument list.
        auto stopper = &isRenderStopped;
        KiOption(kyChars("render"), kyChars("stopper_function"), &stopper, nullptr);
        KiPixelFilter(KiBoxFilter, 1, 1);
        KiShadingRate(float(options.getShadingRate()));
        KiPixelSamples(float(options.getXPixelSamples()), float(options.getYPixelSamples()));
        KiSides(2);
        KiDisplay(const_cast<char*>(mapName.constData()), const_cast<char*>(dsmDriver.constData()),
                  kyChars("rgba"), nullptr);
        KiDeclare(kyChars("userdata"), kyChars("pointer"));
        auto callback = &bucketReceived;
        void* noUserData = nullptr;
        void* userDataPointer = &noUserData;
        // The leading + adds this display to the one above instead of replacing it, so the map
        // file is still written. The user data is the address of a null pointer, where
        // renderFrame() passes the address of its renderer pointer.
        KiDisplay(kyChars("+KAV Studio"), const_cast<char*>(bitmapDriver.constData()), kyChars("rgba"),
                  "function", &callback, "userdata", userDataPointer, nullptr);
        KiFormat(kyDelightShadowMapSize, kyDelightShadowMapSize, 1.0f);
        // Must come before KiWorldBegin(), which fixes the camera and the options for the pass.
        light->setShadowTransform(settings, camera);
        KiWorldBegin();
        for (KyNode* node : nodes) {
            m_currentNode = node;
            node->render(settings);
        }
        m_currentNode = nullptr;
        // A failure is logged and the loop goes on with the next light. The entry stays in the
        // list, so deleteShadowMaps() still covers a file that was partly written.
        try {
            runRenderThread(this, nullptr);
        } catch (...) {
            if (kyApp)
                kyApp->log(tr("Unknown error occurred in 3Delight while rendering!"));
        }
        if (kyApp)
            kyApp->finishProgress();
    }
    // Lights left when the pass stopped still get their entry.
    while (shadowMaps.size() < lights.size())
        shadowMaps.append(QString());
}

// Renders one picture, or writes it as a RIB file. The order is the kit's: options, display and
// camera come before KiWorldBegin(), lights and nodes after it. The shadow pass runs ahead of all
// this because it opens contexts of its own. A stop is no failure: the result is then true without
// a finished picture, and doRender() looks at renderStopped.
bool KyDelightRenderer::renderFrame(KyRenderHandler* handler, KyCamera* camera, const QList<KyLight*>& lights,
                                    const QList<KyNode*>& nodes, const KyRenderOptions& options)
{
    const QSize size = handler->getSize();
    const int width = size.width();
    const int height = size.height();
    const QString home = kyApp ? kyApp->getHomePath() : QString();
    const QByteArray bitmapDriver = (home + QStringLiteral("/displays/bitmap.dpy")).toLocal8Bit();
    QStringList shadowMaps;
    const KyTime timeStep = kyScene ? kyScene->getTimeStep() : 160;
    const bool motionBlur = options.useMotionBlur();
    int traceDepth = options.rayTraceDepth();
    KyRenderSettings settings(this, &options);
    settings.setShadowPass(false);
    settings.setBackgroundColor(handler->getBackColor());
    QByteArray bucketOrder = kyDelightOptions->getBucketOrderName().toLatin1();
    int bucketSize[2] = {kyDelightOptions->getBucketSize(), kyDelightOptions->getBucketSize()};

    renderShadowMaps(handler, camera, lights, nodes, shadowMaps, options);
    // RIB output needs both the switch and a file name; with an empty name the frame is rendered
    // directly.
    const bool ribMode = kyDelightOptions->getRenderToRIB() && !kyDelightOptions->getRIBFilename().isEmpty();
    const bool keepShadows = kyDelightOptions->getRIBKeepShadows();
    const bool collectAll = kyDelightOptions->getRIBCollectAll();
    // The context of the main pass is not open yet, so a stop only has to deal with the maps.
    if (renderStopRequested()) {
        deleteShadowMaps(shadowMaps, ribMode && keepShadows);
        return true;
    }
    const QByteArray ribName = kyDelightOptions->getRIBFilename().toLocal8Bit();

    KiBegin(ribMode ? const_cast<char*>(ribName.constData()) : nullptr);
    KiErrorHandler(&KyDelightRenderer::delightErrorHandler);
    char* orderName = bucketOrder.data();
    KiOption(kyChars("render"), kyChars("bucketorder"), &orderName, nullptr);
    KiOption(kyChars("limits"), kyChars("bucketsize"), bucketSize, nullptr);
    auto stopper = &isRenderStopped;
    // The address of a function in this process would mean nothing in a RIB file.
    if (!ribMode)
        KiOption(kyChars("render"), kyChars("stopper_function"), &stopper, nullptr);
    KiOption(kyChars("trace"), kyChars("maxdepth"), &traceDepth, nullptr);
    KiPixelFilter(kyDelightFilter(int(options.getPixelFilter())), float(options.getXFilterWidth()),
                  float(options.getYFilterWidth()));
    KiExposure(float(options.getGain()), float(options.getGamma()));
    KiShadingRate(float(options.getShadingRate()));
    KiPixelSamples(float(options.getXPixelSamples()), float(options.getYPixelSamples()));
    KiSides(options.getDoubleSided() ? 2 : 1);

    KyBackdrop* backdrop = kyScene ? kyScene->getBackdrop() : nullptr;
    // A backdrop without a texture counts as none: the handler's background colour then goes to
    // the background imager shader.
    if (backdrop && backdrop->getTexture()) {
        backdrop->render(settings, width, height);
    } else {
        const KyFloatColor back(handler->getBackColor());
        float color[3] = {back.red(), back.green(), back.blue()};
        const QByteArray imager = getShaderPath(QStringLiteral("background"), true).toLocal8Bit();
        KiImager(const_cast<char*>(imager.constData()), "color bgcolor", color, nullptr);
    }

    auto callback = &bucketReceived;
    void* self = this;
    if (ribMode) {
        KiDisplay(kyChars("render.tiff"), kyChars("file"), kyChars("rgba"), nullptr);
    } else {
        KiDeclare(kyChars("userdata"), kyChars("pointer"));
        KiDisplay(kyChars("KAV Studio"), const_cast<char*>(bitmapDriver.constData()), kyChars("rgba"), "function",
                  &callback, "userdata", &self, nullptr);
    }
    camera->setProjection(settings, float(width), float(height));

    bool useCrop = false;
    int cropWidth = 0;
    int cropHeight = 0;
    const QRect crop = handler->getCropWindow();
    // QRect's right() is left() + width() - 1, so a difference of 0 is a window one pixel wide,
    // while an empty rectangle gives -1 and is passed over.
    if (handler->getUseCropWindow() && crop.right() - crop.left() >= 0 && crop.bottom() - crop.top() >= 0 &&
        width > 0 && height > 0) {
        // The corners are inclusive: the window reaches past the right and bottom pixels.
        float xmin = float(crop.left()) / float(width);
        // With a width of 100 and a crop from 10 to 19, xmin is 0.1 and xmax is 20 / 100 = 0.2,
        // which is ten pixels.
        float xmax = float(crop.right() + 1) / float(width);
        float ymin = float(crop.top()) / float(height);
        float ymax = float(crop.bottom() + 1) / float(height);
        // A window that starts left of the picture is shifted, not cut: -10 to 19 of 100 pixels
        // gives -0.1 to 0.2, which becomes 0 to 0.3. The upper ends are cut at 1 afterwards, as
        // the kit takes fractions from 0 to 1.
        if (xmin < 0) {
            xmax -= xmin;
            xmin = 0;
        }
        if (ymin < 0) {
            ymax -= ymin;
            ymin = 0;
        }
        if (xmax > 1.0f)
            xmax = 1.0f;
        if (ymax > 1.0f)
            ymax = 1.0f;
        KiCropWindow(xmin, xmax, ymin, ymax);
        useCrop = true;
        cropWidth = crop.width();
        cropHeight = crop.height();
    }

    KiWorldBegin();
    // Without lights the camera's headlight, if it has one, is used, with no shadow map.
    if (lights.isEmpty()) {
        if (KyLight* headlight = camera->getHeadlight())
            headlight->create(settings, QString());
    } else {
        for (int i = 0; i < lights.size(); ++i)
            lights.at(i)->create(settings, shadowMaps.value(i));
    }
    for (KyNode* node : nodes) {
        // A stop before the kit has rendered still closes the world block and the context on
        // the render thread: the kit returns at once and the next render finds it ready.
        if (renderStopRequested())
            break;
        // The offset is the blurred part of one frame step: 50 percent of a step of 160 is 80. It
        // is written into the caller's options and must be there before the node renders.
        if (motionBlur)
            const_cast<KyRenderOptions&>(options).setMotionBlurOffset(options.getMotionBlurPct() / 100.0 *
                                                                      double(timeStep));
        m_currentNode = node;
        node->render(settings);
    }
    m_currentNode = nullptr;

    if (kyApp) {
        if (useCrop)
            kyApp->startProgress(QString(), cropWidth * cropHeight, true, false);
        else
            kyApp->startProgress(QString(), width * height, true, true);
        kyApp->statusLine(tr("Rendering..."), true);
    }

    bool result = true;
    // An exception becomes a false result instead of leaving the method, so that the progress is
    // still finished and the shadow maps are still dealt with.
    try {
        runRenderThread(this, handler);
    } catch (...) {
        if (kyApp)
            kyApp->log(tr("Unknown error occurred in 3Delight while rendering!"));
        result = false;
    }
    if (kyApp)
        kyApp->finishProgress();

    // Must wait for the render thread, since the lights refer to these files while the picture
    // renders. In RIB mode they can be kept, because the RIB file still names them.
    deleteShadowMaps(shadowMaps, ribMode && keepShadows);
    if (ribMode && collectAll)
        collectRIB(kyDelightOptions->getRIBFilename());
    return result;
}

void KyDelightRenderer::deleteShadowMaps(const QStringList& shadowMaps, bool keep)
{
    if (keep)
        return;
    for (const QString& map : shadowMaps)
        if (!map.isEmpty())
            QFile::remove(map);
}

void KyDelightRenderer::collectRIB(const QString& ribFile)
{
    const QFileInfo rib(ribFile);
    const QString folder = rib.absolutePath();
    if (kyApp)
        kyApp->statusLine(tr("Collecting RIB dependencies."), true);
    const QString name = rib.completeBaseName() + QStringLiteral("_collected");
    // A file of that name is no folder to collect into.
    QDir dir(folder);
    // mkdir() also reports failure for a folder that exists, so one left by an earlier collection
    // is looked for first and used again.
    if (!QFileInfo(dir.filePath(name)).isDir() && !dir.mkdir(name)) {
        if (kyApp)
            kyApp->statusLine(tr("Failed to make directory for RIB localization."), true);
        return;
    }
    const QString utilities = kyApp ? kyApp->getUtilitiesPath() : QString();
    QProcess process;
    process.setWorkingDirectory(utilities);
    process.start(utilities + QStringLiteral("/ribdepends"),
                  {QStringLiteral("-noinit"), QStringLiteral("-package"), folder + QStringLiteral("/") + name,
                   rib.absoluteFilePath()});
    if (!process.waitForStarted()) {
        if (kyApp)
            kyApp->statusLine(tr("Failed to start ribdepends process."), true);
        return;
    }
    // Waits without freezing the interface: each round handles events for up to 50 ms, then waits
    // up to 20 ms for the tool. Other slots may therefore run before this method returns.
    while (process.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        process.waitForFinished(20);
    }
    if (kyApp)
        kyApp->log(tr("Finished collecting RIB dependencies."));
}

// The kit's text must go in last: a later arg() would replace a %1 or %2 that stands inside it. A
// null message gives an empty text.
QString KyDelightRenderer::delightMessageText(int code, int severity, const char* message)
{
    return QStringLiteral("3Delight message #%1 (Severity %2): %3")
        .arg(code)
        .arg(severity)
        .arg(QString::fromLocal8Bit(message ? message : ""));
}

// Only posts, because postEvent() may be called from any thread and takes over the event. A
// severity of 2 or more sets the event's flag.
void KyDelightRenderer::delightErrorHandler(int code, int severity, char* message)
{
    if (kyApp)
        QCoreApplication::postEvent(kyApp, new KyLogEvent(delightMessageText(code, severity, message), severity >= 2));
}

void KyDelightRenderer::killRender() {}

QString KyDelightRenderer::getShaderExtension()
{
    return QStringLiteral("sdl");
}

bool KyDelightRenderer::isRendering()
{
    return m_rendering;
}

QString KyDelightRenderer::getName()
{
    return QStringLiteral("3Delight");
}

KyNode* KyDelightRenderer::getCurrentNode()
{
    return m_currentNode;
}

KyOptionsFrame* KyDelightRenderer::createOptionsFrame()
{
    return new KyDelightOptionsFrame();
}

// Queues a tdlmake job that turns the image into a .tdl texture. The answer comes through
// imagePrepared: at once and with an empty path when the image cannot be loaded or saved as JPEG,
// otherwise when the job ends.
void KyDelightRenderer::prepareImage(const KyTexture* texture, const QString& file)
{
    QString image = file;
    // The extension as written: "TIF" or "JPG" are not taken for the two the tool reads.
    const QString extension = file.right(KyFileIO::getFileExtension(file).size());
    if (extension != QLatin1String("tif") && extension != QLatin1String("jpg")) {
        // The texture tool reads these two; anything else goes through a JPEG first.
        QImage loaded;
        KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
        const QString jpeg = (kyApp ? kyApp->getTempFilename() : QString()) + QStringLiteral(".jpg");
        if (!images || images->loadImage(file, loaded, -1) != 0 || loaded.isNull() ||
            !loaded.save(jpeg, "JPEG", 100)) {
            emit imagePrepared(texture, QString());
            return;
        }
        image = jpeg;
    }
    // Absolute, so that a file name beginning with "-" cannot pass for an option.
    image = QFileInfo(image).absoluteFilePath();
    // The image's name comes from a scene or a material file: escaped like the shadow maps' names.
    const QString output = (kyApp ? kyApp->getTempFilename() : QString()) +
                           QStringLiteral("_%1").arg(KyFileIO::fixName(KyFileIO::getBaseFileName(image))) +
                           QStringLiteral(".tdl");
    const QString tool = (kyApp ? kyApp->getUtilitiesPath() : QString()) + QStringLiteral("/tdlmake");
    auto* process = new KyDelightImagePrepProcess(
        texture, output, {tool, QStringLiteral("-mode"), QStringLiteral("periodic"), image, output}, QString());
    // Nothing here keeps the process once it has left the queue, so it must delete itself at its
    // end.
    process->setAutoDelete(true);
    connect(process, &KyDelightProcess::processFinished, this, &KyDelightRenderer::delightProcessFinished);
    m_pendingProcs.enqueue(process);
    if (!m_startTimer->isActive()) {
        m_startTimer->setSingleShot(false);
        m_startTimer->start(0);
    }
}

// Starts one queued tool per tick while fewer than four run, and stops the timer when there is
// nothing to start. m_runningProcs goes up before run() and down in delightProcessFinished(), so
// every job must end in that slot or its place stays taken.
void KyDelightRenderer::startPendingProc()
{
    if (m_runningProcs >= kyDelightMaxProcesses) {
        // Ticking on while four tools run would keep a core busy with nothing to start; the next
        // end starts the timer again.
        m_startTimer->stop();
        return;
    }
    if (m_pendingProcs.isEmpty()) {
        m_startTimer->stop();
        return;
    }
    KyDelightProcess* process = m_pendingProcs.dequeue();
    ++m_runningProcs;
    // QProcess emits finished only for a process that started. The slot is therefore called by
    // hand, and so is the deletion, as auto-delete depends on the same signal.
    if (!process->run()) {
        // A tool that never started still ends its job, so that nobody waits for it.
        delightProcessFinished(process);
        process->deleteLater();
        return;
    }
    if (!isRendering())
        process->lowerPriority();
}

// Ends a job, started or not: reports the texture, with an empty path after a failed start, gives
// its place back and wakes the timer if jobs are still queued.
void KyDelightRenderer::delightProcessFinished(KyDelightProcess* process)
{
    if (auto* prep = qobject_cast<KyDelightImagePrepProcess*>(process))
        emit imagePrepared(prep->getTexture(), prep->getProcess()->state() == QProcess::NotRunning &&
                                                       prep->getProcess()->error() == QProcess::FailedToStart
                                                   ? QString()
                                                   : prep->getOutputFile());
    --m_runningProcs;
    if (!m_pendingProcs.isEmpty() && !m_startTimer->isActive())
        m_startTimer->start(0);
}

// Tools already running are not in the queue and carry on; their ends still lower m_runningProcs.
void KyDelightRenderer::clearPendingProcs()
{
    m_startTimer->stop();
    while (!m_pendingProcs.isEmpty())
        delete m_pendingProcs.dequeue();
}

// Runs shaderdl on the source and handles events until it ends. The .sdl path is returned whether
// or not the compile worked, and output holds what the tool wrote, standard output first, then
// standard error.
QString KyDelightRenderer::compileShader(const QString& shaderPath, QString& output)
{
    const QString result = KyFileIO::changeFileExtension(shaderPath, QStringLiteral("sdl"));
    // An old result is removed first, so that after a failed compile it cannot pass for the new
    // one.
    if (QFile::exists(result))
        QFile::remove(result);
    if (kyApp)
        kyApp->statusLine(tr("Compiling shader %1").arg(KyFileIO::getBaseFileName(shaderPath)), true);
    const QString utilities = kyApp ? kyApp->getUtilitiesPath() : QString();
    // Lives on the stack, so auto-delete must stay off. It is not connected to
    // delightProcessFinished() and takes none of the four places.
    KyDelightProcess process({utilities + QStringLiteral("/shaderdl"), shaderPath, QStringLiteral("-d"),
                              KyFileIO::getFilePath(shaderPath)},
                             utilities);
    if (process.run()) {
        while (process.getProcess()->state() != QProcess::NotRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            process.getProcess()->waitForFinished(20);
        }
    }
    output = QString::fromLocal8Bit(process.getProcess()->readAllStandardOutput()) +
             QString::fromLocal8Bit(process.getProcess()->readAllStandardError());
    return result;
}

// Reads the type and the arguments of a compiled shader through the KSlo calls, which work on one
// current shader. Every way out must therefore pass KSlo_EndShader(), and the arguments are read
// before it. The result is null when the type is none of the five handled here.
KyShaderDescription* KyDelightRenderer::getShaderInfo(const QString& shaderPath)
{
    const int slash = int(shaderPath.lastIndexOf(QLatin1Char('/')));
    QString searchPath;
    QString name = shaderPath;
    // /a/b/wood.sdl gives the search path /a/b and the name wood. Without a slash the search path
    // stays empty.
    if (slash > 0) {
        searchPath = shaderPath.left(slash);
        name = shaderPath.mid(slash + 1);
    }
    name.remove(QStringLiteral(".sdl"));
    KSlo_SetPath(searchPath.toLocal8Bit().constData());
    KSlo_SetShader(name.toLocal8Bit().constData());

    KyShaderDescription::KyShaderType type;
    switch (KSlo_GetType()) {
    case KSLO_TYPE_SURFACE:
        type = KyShaderDescription::SurfaceShader;
        break;
    case KSLO_TYPE_LIGHT:
        type = KyShaderDescription::LightShader;
        break;
    case KSLO_TYPE_DISPLACEMENT:
        type = KyShaderDescription::DisplacementShader;
        break;
    case KSLO_TYPE_VOLUME:
        type = KyShaderDescription::VolumeShader;
        break;
    case KSLO_TYPE_IMAGER:
        type = KyShaderDescription::ImageShader;
        break;
    default:
        KSlo_EndShader();
        return nullptr;
    }

    auto* description = new KyShaderDescription(type);
    const int count = KSlo_GetNArgs();
    // Argument ids start at 1, so the last one is count itself.
    for (int id = 1; id <= count; ++id) {
        const kslovissymdef* arg = KSlo_GetArgById(id);
        if (!arg || !arg->svd_name)
            continue;
        // Points, colours, vectors and normals keep their default in the same three fields; a
        // missing default becomes 0, 0, 0.
        const auto triple = [arg](KyShaderParameter::KyShaderParamType kind) {
            const ksloPoint* p = arg->svd_default.pointval;
            const float value[3] = {p ? p->xval : 0.0f, p ? p->yval : 0.0f, p ? p->zval : 0.0f};
            return new KyShaderParameter(arg->svd_name, value, kind);
        };
        KyShaderParameter* parameter = nullptr;
        switch (arg->svd_type) {
        case KSLO_TYPE_POINT:
            parameter = triple(KyShaderParameter::PointType);
            break;
        case KSLO_TYPE_COLOR:
            parameter = triple(KyShaderParameter::ColorType);
            break;
        case KSLO_TYPE_VECTOR:
            parameter = triple(KyShaderParameter::VectorType);
            break;
        case KSLO_TYPE_NORMAL:
            parameter = triple(KyShaderParameter::NormalType);
            break;
        case KSLO_TYPE_SCALAR:
            parameter = new KyShaderParameter(arg->svd_name,
                                              arg->svd_default.scalarval ? *arg->svd_default.scalarval : 0.0f);
            break;
        case KSLO_TYPE_STRING: {
            static char empty[] = "";
            parameter = new KyShaderParameter(arg->svd_name,
                                              arg->svd_default.stringval ? arg->svd_default.stringval : empty);
            break;
        }
        case KSLO_TYPE_MATRIX: {
            // Starts as the identity, which stays when the shader has no default matrix; otherwise
            // 16 floats are copied row after row.
            float matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
            if (arg->svd_default.matrixval)
                std::copy(arg->svd_default.matrixval, arg->svd_default.matrixval + 16, &matrix[0][0]);
            parameter = new KyShaderParameter(arg->svd_name, matrix);
            break;
        }
        // A type not handled above leaves parameter null, and the argument is left out of the
        // description.
        default:
            break;
        }
        if (parameter)
            description->addParameter(parameter);
    }
    KSlo_EndShader();
    return description;
}
