/*
 * Owns the renderers and the application's render options, and takes a render from the user's
 * request to the time shown in the status line. Factories may register before or after the manager
 * exists; either way their renderers end up in addRenderer, and the first becomes the active one.
 * doRender admits one render at a time and passes it to render, which finds the camera, asks for
 * file names, builds the handler for the chosen target and runs the active renderer or the
 * hardware path. The path of the last render is shared with saveLastRender.
 */
#include "render/kyrendermgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "base/kytclasslist.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"
#include "interface/kyhardwarerenderwarning.h"
#include "interface/kymainwindow.h"
#include "interface/kyrenderdlg.h"
#include "interface/kyrenderoverwritewarning.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kypbuffer.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/ky3dviewrenderhandler.h"
#include "render/kyimagemgr.h"
#include "render/kyimagerenderhandler.h"
#include "render/kyrenderer.h"
#include "render/kyrenderoptions.h"
#include "render/kyviewrenderhandler.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

namespace {

// The manager that the factories' renderers go to; null before it exists and after it is gone.
KyRenderMgr* kyRenderMgrInstance = nullptr;

const QString kyRenderMgrCaption()
{
    return QStringLiteral("KAV Studio");
}

// Null without an application object; the message box then has no parent.
QWidget* kyRenderMgrParent()
{
    return kyApp ? kyApp->getInterface() : nullptr;
}

void kyRenderMgrWarningBox(const QString& text)
{
    KyMessageService::warning(kyRenderMgrParent(), kyRenderMgrCaption(), text);
}

void kyRenderMgrCriticalBox(const QString& text)
{
    KyMessageService::critical(kyRenderMgrParent(), kyRenderMgrCaption(), text);
}

bool kyRenderMgrSetting(const char* key)
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // Without a settings manager the answer is true, so the warnings are shown rather than
    // silently skipped.
    return !settings || settings->getBoolValue(QLatin1String(key), true);
}

// Every file of the temporary render folder goes, so that the frames of this render are the only
// ones there.
void kyEmptyRenderFolder()
{
    // kyApp is used without a check: render calls this only after it has found the main window
    // through kyApp.
    const QDir folder(kyApp->getTempPath() + QStringLiteral("/render"));
    if (!folder.exists())
        return;
    // The pattern takes names that contain a dot, hidden files included; subfolders are left
    // alone.
    const QStringList files = folder.entryList({QStringLiteral("*.*")}, QDir::Files | QDir::Hidden);
    for (const QString& file : files)
        QFile::remove(folder.filePath(file));
}

// Asks for a file name with the dialog when none is set and then for leave to overwrite it;
// false when the user gives up.
bool kyRenderTargetName(QString& name, const QString& last, const std::function<bool(QString&)>& ask,
                        const std::function<void(const QString&)>& store,
                        const std::function<bool(const QString&)>& overwrite)
{
    // A name that is already set skips the dialog. Otherwise the dialog starts from the last name,
    // and store runs only after a choice, so giving up leaves the options as they were.
    if (name.isEmpty()) {
        QString chosen = last;
        if (!ask(chosen))
            return false;
        name = chosen;
        store(name);
    }
    // The overwrite question comes only for a file that exists. A newly chosen name has been
    // stored by then and stays stored if the user declines.
    return !QFileInfo::exists(name) || overwrite(name);
}

} // namespace

struct KyRenderMgr::Private
{
    QList<KyRenderer*> renderers;
    KyRenderer* activeRenderer = nullptr;
    KyRenderOptions* options = nullptr;
    // Empty means there is nothing to save. Renders to a window or to the viewport set it; renders
    // to a file, movie or series leave it empty.
    QString lastRenderPath;
    // Set over the whole of doRender: a render of any kind refuses to start while another runs.
    bool busy = false;
    // Gives milliseconds; only the difference between two calls is used, so its starting point
    // does not matter.
    std::function<qint64()> clock;
};

KyRenderMgr::KyRenderMgr() : d(std::make_unique<Private>())
{
    d->options = new KyRenderOptions(this);
    // Only the application's options write a chosen file name at once: the copies that the
    // render settings edit hand theirs over through copyFrom when they are accepted.
    d->options->setStoresFilenames(true);
    if (kyRenderMgrInstance) {
        qWarning("Render Manager already set in KyRendererFactoryList::setRenderMgr()");
        return;
    }
    kyRenderMgrInstance = this;
    // Covers the factories registered so far; addClass passes later ones on through the pointer
    // set above.
    for (const KyClassFactory* factory : getClasses()) {
        if (auto* renderer = qobject_cast<KyRenderer*>(factory->createInstance()))
            addRenderer(renderer);
    }
}

KyRenderMgr::~KyRenderMgr()
{
    // A second manager never took the pointer, so its end must not unregister the first one.
    if (kyRenderMgrInstance == this)
        kyRenderMgrInstance = nullptr;
    d->options->applyChanges();
    // The renderers came from this manager's factories; a later manager makes its own.
    qDeleteAll(d->renderers);
}

void KyRenderMgr::addClass(const KyClassFactory* factory)
{
    if (!factory)
        return;
    if (!factory->inherits("KyRenderer")) {
        qWarning("Class factory of type \"%s\" passed to KyRenderMgr::addClass()", factory->className());
        return;
    }
    // The factory goes into the list first, even when no manager exists yet; the constructor then
    // makes its renderer from there. If add returns false, no renderer is made.
    if (!KyTClassList<KyRenderMgr>::add(factory) || !kyRenderMgrInstance)
        return;
    if (auto* renderer = qobject_cast<KyRenderer*>(factory->createInstance()))
        kyRenderMgrInstance->addRenderer(renderer);
}

const QList<const KyClassFactory*>& KyRenderMgr::getClasses()
{
    return KyTClassList<KyRenderMgr>::list();
}

QListIterator<KyRenderer*> KyRenderMgr::rendererIterator() const
{
    // The iterator holds its own copy of the list, so renderers added during a walk neither
    // disturb it nor appear in it.
    return QListIterator<KyRenderer*>(d->renderers);
}

void KyRenderMgr::setClock(std::function<qint64()> clock)
{
    d->clock = std::move(clock);
}

void KyRenderMgr::addRenderer(KyRenderer* renderer)
{
    // The manager deletes its renderers.
    KyScriptOwnership::keep(renderer);
    // The first renderer becomes active without activeRendererChanged; listeners hear only
    // rendererAdded.
    if (!d->activeRenderer)
        d->activeRenderer = renderer;
    d->renderers.append(renderer);
    emit rendererAdded(renderer);
}

void KyRenderMgr::setActiveRenderer(KyRenderer* renderer)
{
    if (renderer == d->activeRenderer)
        return;
    // Null is refused and the current renderer stays, so once a renderer has been added there is
    // always an active one.
    if (!renderer) {
        qWarning("NULL pointer passed to KyRenderMgr::setActiveRenderer()");
        return;
    }
    d->activeRenderer = renderer;
    emit activeRendererChanged(renderer);
}

void KyRenderMgr::showRenderDialog()
{
    KyMainWindow* main = kyApp ? kyApp->getInterface() : nullptr;
    if (!main)
        return;
    // The dialog has applied its settings to the manager's options by the time it returns.
    KyRenderDlg dialog(main);
    // Accepting the dialog is not enough, as it may only have stored settings; a render must also
    // have been requested. The null argument selects the manager's own options.
    if (KyMessageService::execDialog(&dialog) == QDialog::Accepted && dialog.renderRequested())
        doRender(nullptr);
}

int KyRenderMgr::getNumRenderers() const
{
    return int(d->renderers.size());
}

KyRenderer* KyRenderMgr::getRenderer(int which) const
{
    if (which < 0 || which >= d->renderers.size()) {
        qWarning("Invalid Index in KyRenderMgr::getRenderer()");
        return nullptr;
    }
    return d->renderers.at(which);
}

QObjectList KyRenderMgr::getRendererList() const
{
    QObjectList list;
    list.reserve(d->renderers.size());
    for (KyRenderer* renderer : std::as_const(d->renderers))
        list.append(renderer);
    return list;
}

KyRenderer* KyRenderMgr::findRenderer(const QString& className) const
{
    for (KyRenderer* renderer : std::as_const(d->renderers)) {
        // Compares the object's own class name, not its bases, so the name of a base class does
        // not find the renderers derived from it.
        if (QLatin1String(renderer->metaObject()->className()) == className)
            return renderer;
    }
    return nullptr;
}

KyRenderer* KyRenderMgr::getActiveRenderer() const
{
    return d->activeRenderer;
}

bool KyRenderMgr::hasRender() const
{
    return !d->lastRenderPath.isEmpty();
}

QString KyRenderMgr::getLastSavedRenderPath() const
{
    return d->lastRenderPath.isEmpty() ? QStringLiteral("") : d->lastRenderPath;
}

QString KyRenderMgr::saveLastRender()
{
    if (d->lastRenderPath.isEmpty()) {
        qWarning("No render to save in KyRenderMgr::saveLastRender()");
        return QString();
    }
    KyMainWindow* main = kyApp ? kyApp->getInterface() : nullptr;
    if (!main)
        return QString();
    QImage image;
    KyImageMgr* images = kyApp->getImageMgr();
    // A result of 0 from loadImage counts as success. The path returned is that of the temporary
    // render, not of the file the user saved to.
    if (images && images->loadImage(d->lastRenderPath, image, -1) == 0 && main->doImageSaveAs(image, main))
        return d->lastRenderPath;
    return QStringLiteral("");
}

KyRenderOptions* KyRenderMgr::getRenderOptions() const
{
    return d->options;
}

void KyRenderMgr::doHardRenderWarning()
{
    if (!kyRenderMgrSetting("ShowHardWarning"))
        return;
    // The active modal widget becomes the parent, so the warning opens above a dialog that is
    // already on screen.
    KyHardwareRenderWarning dialog(QApplication::activeModalWidget());
    KyMessageService::execDialog(&dialog);
}

bool KyRenderMgr::doRenderOverwriteWarning(const QString& filename)
{
    // True means the render may go ahead: with the warning switched off, an existing file is
    // overwritten without a question.
    if (!kyRenderMgrSetting("ShowROWWarning"))
        return true;
    KyRenderOverwriteWarning dialog(QApplication::activeModalWidget(), filename);
    return KyMessageService::execDialog(&dialog) == QDialog::Accepted;
}

bool KyRenderMgr::doRender(KyRenderOptions* opt)
{
    // Needed although all of this runs on one thread: render processes events and opens dialogs,
    // and either can deliver another render command while the first is still under way.
    if (d->busy) {
        kyRenderMgrCriticalBox(tr("Unable to render, renderer is already in use."));
        return false;
    }
    d->busy = true;
    // Clears the flag on every way out of render, exceptions included. It holds a reference into
    // d, so the manager must outlive the render.
    struct Release
    {
        bool& busy;
        ~Release() { busy = false; }
    } release{d->busy};
    return render(opt ? opt : d->options);
}

bool KyRenderMgr::render(KyRenderOptions* opt)
{
    KyMainWindow* main = kyApp ? kyApp->getInterface() : nullptr;
    if (!main) {
        qWarning("Rendering cannot be performed without the interface.");
        return false;
    }
    KyViewportMgr* viewports = main->getViewportMgr();
    KyViewport* viewport = viewports ? viewports->getActiveViewport() : nullptr;
    const bool software = opt->renderType() == KyRenderOptions::Software;
    if (!viewport) {
        kyRenderMgrWarningBox(tr("Please select a viewport to render"));
        return false;
    }
    viewport->setView(nullptr);
    // Pending events run here with busy already set, so a render command among them is refused
    // rather than nested.
    QCoreApplication::processEvents();

    Ky3DViewport* view = viewport->get3DViewport();
    KyCamera* camera = view ? view->getCamera() : nullptr;
    if (!camera) {
        qWarning("No camera in the active viewport in KyRenderMgr::doRender()");
        return false;
    }
    // A view can look through a light, which then arrives here as a KyCamera, so only the class
    // check tells it from a real camera.
    if (camera->inherits("KyLight")) {
        kyRenderMgrWarningBox(tr("Renders can only be performed through a camera.\n"
                                 "Please select a camera in the active view before rendering."));
        return false;
    }

    KyRenderer* renderer = nullptr;
    if (software) {
        renderer = d->activeRenderer;
        if (!renderer) {
            kyRenderMgrCriticalBox(tr("Unable to render, no rendering engine available."));
            return false;
        }
        // busy covers renders started through doRender only; this also catches a renderer that was
        // started directly.
        if (renderer->isRendering()) {
            kyRenderMgrCriticalBox(tr("Unable to render, renderer is already in use."));
            return false;
        }
    } else {
        doHardRenderWarning();
        QCoreApplication::processEvents();
    }

    const QSize size = opt->renderViewport() ? viewport->size() : opt->getImageSize();

    // From here on the previous render is forgotten, even if the user then cancels a file dialog.
    // The refusals above return earlier and so keep it.
    d->lastRenderPath = QString();
    emit hasRenderChanged(false);
    kyEmptyRenderFolder();

    const KyTime now = kyScene ? kyScene->getTime() : 0;
    const auto overwrite = [this](const QString& name) { return doRenderOverwriteWarning(name); };
    const auto askImage = [main](QString& name) { return main->doImageDialog(false, name, main, name); };
    std::unique_ptr<KyImageRenderHandler> handler;
    if (opt->isCurrentFrameRender()) {
        switch (opt->getRenderImgToId()) {
        case KyRenderOptions::DirectToFile: {
            QString name = opt->getRenderImgFilename();
            if (!kyRenderTargetName(name, opt->getLastRenderImgFilename(), askImage,
                                    [opt](const QString& n) { opt->setRenderImgFilename(n); }, overwrite))
                return false;
            handler = std::make_unique<KyImageRenderHandler>(size, now, name);
            break;
        }
        case KyRenderOptions::NewWindow:
            // The path is set and announced before the render runs, so hasRender can be true while
            // the file is not there yet.
            d->lastRenderPath = kyApp->getTempRenderFilename() + QStringLiteral(".png");
            handler = std::make_unique<KyViewRenderHandler>(size, now, d->lastRenderPath, software);
            emit hasRenderChanged(true);
            break;
        // Any other target draws into the viewport itself; this handler takes the viewport instead
        // of the chosen size.
        default:
            d->lastRenderPath = kyApp->getTempRenderFilename() + QStringLiteral(".png");
            handler = std::make_unique<Ky3DViewRenderHandler>(viewport, now, d->lastRenderPath);
            emit hasRenderChanged(true);
            break;
        }
    } else {
        // The fallback of 160 also replaces a step of zero, which would otherwise be a divisor in
        // the next line.
        const KyTime step = kyScene && kyScene->getTimeStep() > 0 ? kyScene->getTimeStep() : 160;
        // Both ends count as frames: from 0 to 1600 with a step of 160 gives 1600 / 160 + 1 = 11.
        const int frames = (opt->getEndTime() - opt->getStartTime()) / step + 1;
        if (opt->getRenderMovToId() == KyRenderOptions::MovieFile) {
            QString name = opt->getRenderMovFilename();
            if (!kyRenderTargetName(
                    name, opt->getLastRenderMovFilename(),
                    [main](QString& n) { return main->doVideoClipSaveDialog(n, main, n); },
                    [opt](const QString& n) { opt->setRenderMovFilename(n); }, overwrite))
                return false;
            // The last argument is the only difference in how the two handlers are built: true for
            // one movie file, false for a series of images.
            handler = std::make_unique<KyImageRenderHandler>(size, opt->getStartTime(), frames, name, true);
        } else {
            QString name = opt->getRenderSerFilename();
            if (!kyRenderTargetName(name, opt->getLastRenderSerFilename(), askImage,
                                    [opt](const QString& n) { opt->setRenderSerFilename(n); }, overwrite))
                return false;
            handler = std::make_unique<KyImageRenderHandler>(size, opt->getStartTime(), frames, name, false);
        }
    }
    handler->setBackColor(view->getBackground());

    QElapsedTimer timer;
    // Started after the dialogs, so time spent waiting for the user is not counted.
    timer.start();
    const qint64 started = d->clock ? d->clock() : 0;

    bool result = false;
    // The type is read again after the dialogs, which let events run. Had it changed from hardware
    // to software meanwhile, renderer would still be null, which the check below catches.
    if (opt->renderType() == KyRenderOptions::Software) {
        if (!renderer) {
            kyRenderMgrWarningBox(tr("No renderers are available"));
            return false;
        }
        emit renderStarting();
        try {
            // An exception ends here as a failed render, so renderFinished still follows
            // renderStarting.
            result = renderer->render(handler.get(), camera, *opt);
        } catch (...) {
            kyRenderMgrCriticalBox(tr("Error during rendering"));
            result = false;
        }
    } else {
        KyPBuffer* pbuffer = kyOGL ? kyOGL->getPBuffer() : nullptr;
        emit renderStarting();
        // The pixel buffer is preferred and the viewport is the fallback; when neither can render,
        // the result stays false.
        if (pbuffer && pbuffer->isValid())
            result = pbuffer->hardwareRender(handler.get(), camera);
        else if (view->isHardwareRenderable())
            result = view->hardwareRender(handler.get());
    }
    // A render whose file could not be written gave the user nothing: it did not succeed.
    if (handler->hasSaveFailed())
        result = false;
    // Deleted before the time is taken, so the work of its destructor is counted and is done when
    // renderFinished goes out.
    handler.reset();

    const qint64 ms = d->clock ? d->clock() - started : timer.elapsed();
    // Splits the milliseconds into units: 3725430 ms gives 43 hundredths, 5 seconds, 2 minutes and
    // 1 hour, shown as "1 hours 2 minutes 5.43 seconds".
    const qint64 hundredths = (ms / 10) % 100;
    const qint64 seconds = (ms / 1000) % 60;
    const qint64 minutes = (ms / 60000) % 60;
    const qint64 hours = ms / 3600000;
    QString text = QStringLiteral("Total Rendering Time: ");
    if (hours > 0)
        text += QString::number(hours) + QStringLiteral(" hours ");
    if (minutes > 0)
        text += QString::number(minutes) + QStringLiteral(" minutes ");
    // Hundredths are padded to two digits, so 50 ms reads 0.05 and not 0.5.
    text += QStringLiteral("%1.%2 seconds").arg(seconds).arg(hundredths, 2, 10, QLatin1Char('0'));
    kyApp->statusLine(text, true);

    // busy is still set here, so a directly connected slot that calls doRender is refused; the
    // next render can start only after this one returns.
    emit renderFinished(result);
    return result;
}
