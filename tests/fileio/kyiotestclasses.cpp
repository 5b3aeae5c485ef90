/*
 * Gives the test importers, the exporter and the save filters their reads and writes, and starts
 * the application for tests that need a window. Each read or write goes through
 * KyIOTestControl::act(), which logs the call and then throws or returns as the one shared control
 * object says. Where a file is really read or written, that happens after act() has returned 0, so
 * a case can force a failure without touching the disk. The control lives as long as the process,
 * so settings left by one case reach the next unless it calls reset().
 */
#include "kyiotestclasses.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyundostack.h"
#include "general/kyscript.h"
#include "interface/kymainwindow.h"
#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

KyIOTestControl& KyIOTestControl::get()
{
    static KyIOTestControl control;
    return control;
}

unsigned int KyIOTestControl::act(const QString& what)
{
    KyIOTestControl& c = get();
    // Logged before the switch, so a call that goes on to throw still leaves its trace.
    if (kyApp)
        kyApp->log(QStringLiteral("trace: ") + what);
    // A throw setting wins over result. The three throws differ in type (QString, const char* and
    // int), so a handler for one does not catch the others.
    switch (c.throws) {
    case ThrowText:
        throw QStringLiteral("broken ") + what;
    case ThrowCText:
        throw "broken in C";
    case ThrowNumber:
        throw 42;
    case NoThrow:
        break;
    }
    return c.result;
}

namespace {

// Notes what the importer finds around its read.
void kyIOTestObserve()
{
    KyIOTestControl& c = KyIOTestControl::get();
    // Without an undo stack the flag becomes false, which also clears what an earlier read noted.
    c.holdOpenAtRead = kyUndoStack && kyUndoStack->canPushItems();
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    c.redrawLockedAtRead = window && window->getViewportMgr()->isRedrawLocked();
}

class KyIOTestFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    KyIOTestFrame() : KyFileIOFrame(QStringLiteral("Test Import Options")) {}
    void setOptions(const KyFileIOSettings&) override {}
    void getOptions(KyFileIOSettings&) override {}

public slots:
    void applyChanges() override {}
    void resetOptions() override {}
};

} // namespace

unsigned int KyIOTestFirstObjImporter::read(const QString& filename, const KyFileIOSettings&)
{
    kyIOTestObserve();
    return KyIOTestControl::act(QStringLiteral("first read ") + getShortFileName(filename));
}

unsigned int KyIOTestSecondObjImporter::read(const QString& filename, const KyFileIOSettings&)
{
    kyIOTestObserve();
    return KyIOTestControl::act(QStringLiteral("second read ") + getShortFileName(filename));
}

KyFileIOFrame* KyIOTestOptionsImporter::getOptionsFrame() const
{
    // A new frame without a parent for each call; the importer keeps no pointer to it.
    return new KyIOTestFrame;
}

// The shape pointer is nulled before act() can throw, so the caller never sees a stale one. A
// result of 0 therefore means success without a shape.
unsigned int KyIOTestGeometryImporter::read(const QString& filename, KyShape** shape, const KyFileIOSettings&)
{
    *shape = nullptr;
    return KyIOTestControl::act(QStringLiteral("geometry read ") + getShortFileName(filename));
}

unsigned int KyIOTestExporter::write(const QString& filename, const KyFileIOSettings&)
{
    const unsigned int result = KyIOTestControl::act(QStringLiteral("write ") + filename);
    if (result != 0)
        return result;
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        return KY_UNABLE_TO_OPEN_FILE;
    file.write("exported\n");
    // commit() also fails after an earlier write error, which is why the result of write() is not
    // looked at.
    return file.commit() ? 0 : KY_OPERATION_FAILED;
}

unsigned int KyIOTestSaveFilter::write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&)
{
    // KyIOTestOtherSaveFilter inherits this method, so the description is what tells in the log
    // which of the two filters ran.
    if (kyApp)
        kyApp->log(QStringLiteral("trace: filter ") + getDescription());
    const unsigned int result = KyIOTestControl::act(QStringLiteral("save %1 mode %2").arg(filename).arg(int(mode)));
    if (result != 0)
        return result;
    KyScript script;
    script.setCode(kyIOTestPresetCode());
    return script.saveToFile(filename, mode, QStringLiteral("Test Preset"));
}

unsigned int KyIOTestImageImporter::read(const QString& filename, QImage& image, const KyFileIOSettings&)
{
    const unsigned int result = KyIOTestControl::act(QStringLiteral("image read ") + getShortFileName(filename));
    if (result != 0)
        return result;
    return image.load(filename) ? 0 : KY_UNABLE_TO_OPEN_FILE;
}

void KyIOTestNode::update(bool isRender)
{
    if (kyApp)
        kyApp->log(QStringLiteral("trace: scene update"));
    KyNode::update(isRender);
}

void kyIOTestWithWindow(const std::function<void(KyMainWindow*)>& body)
{
    // The main window's views make their contexts on a display of their own: the suite's shared
    // server now and then refuses one while many other tests draw.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    // Made after the display and so destroyed before it: the application must be gone before its X
    // server stops.
    KyAppTestCore core({}, true, false);
    bool ran = false;
    core.run([&] {
        ran = true;
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        body(window);
    });
    // A fatal assertion inside the lambda leaves just the lambda, and a run that never called it
    // would pass unseen without this check.
    EXPECT_TRUE(ran);
}

void kyIOTestWhenModal(const std::function<void(QWidget*)>& action)
{
    KyAppTest::whenModal(action);
}

#include "kyiotestclasses.moc"
