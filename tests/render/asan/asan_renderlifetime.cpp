// Handlers whose render window is closed, whose render view is replaced and whose viewport is
// deleted in the middle of a frame, under AddressSanitizer: each goes on with its frame without
// touching what is gone. Exits with 1 when a check fails; the sanitizer ends it on a bad access.
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/ky3dviewrenderhandler.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderview.h"
#include "render/kyrenderwindow.h"
#include "render/kyviewrenderhandler.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>

namespace {

// Takes two render handlers through frames in which the window, the view or the whole viewport
// goes away between two buckets, and then passes further buckets and finishes as a renderer would.
// A failed check is only counted here and the run goes on, so the later steps still meet the
// sanitizer; main turns the count into the exit code.
int kyFailures = 0;

void kyCheck(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++kyFailures;
    }
}

KyRenderData kyBucket(int x, int y)
{
    KyRenderData data(x, y, 16, 16);
    std::memset(data.data(), 200, size_t(16 * 16 * 4));
    return data;
}

// No event loop runs in these cases, so an object released by deleteLater would stay alive. A null
// receiver covers the pending deletions of every object.
void kyDeleteNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void kyClosedWindow()
{
    KyViewRenderHandler handler(QSize(64, 64), 0, QString(), true);
    handler.beginRender();
    handler.beginFrame(0);
    handler.passData(kyBucket(0, 0));
    KyRenderWindow* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<KyRenderWindow*>(widget))
            found = window;
    }
    kyCheck(found && found->isVisible(), "the window shows at the first frame");
    // The guarded pointer turns null when the window is destroyed. The plain pointer found would
    // dangle then and is not used after the close.
    QPointer<KyRenderWindow> window = found;
    if (found)
        found->close();
    kyDeleteNow();
    kyCheck(window.isNull(), "a closed window deletes itself");
    handler.passData(kyBucket(16, 0));
    handler.finishFrame();
    handler.finishRender();
}

void kyReplacedViewAndDeletedViewport()
{
    auto* viewports = new KyViewportMgr();
    viewports->resize(320, 240);
    viewports->show();
    KyViewport* viewport = viewports->getViewport(0);
    Ky3DViewRenderHandler handler(viewport, 0, QString());
    handler.beginRender();
    handler.beginFrame(0);
    handler.passData(kyBucket(0, 0));
    QPointer<KyRenderView> view = viewport->findChild<KyRenderView*>();
    kyCheck(!view.isNull(), "the render view shows at the first rectangle");
    viewport->setView(nullptr);
    kyDeleteNow();
    kyCheck(view.isNull(), "the replaced view is deleted");
    handler.passData(kyBucket(16, 0));
    kyCheck(viewport->findChild<KyRenderView*>() == nullptr, "no second view takes the place");
    handler.finishFrame();

    // A second frame on the same handler, now without its first view. Deleting the manager in the
    // middle takes effect at once, so no pending deletions need sending.
    handler.beginFrame(0);
    handler.passData(kyBucket(0, 0));
    delete viewports;
    handler.passData(kyBucket(16, 0));
    handler.finishFrame();
    handler.finishRender();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kyClosedWindow();
    kyReplacedViewAndDeletedViewport();
    std::fprintf(stderr, "%d failures\n", kyFailures);
    return kyFailures ? 1 : 0;
}
