#include "fileio/kyimporter.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyundostack.h"
#include "fileio/kyfileiocatch.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QPointer>

KyImporter::KyImporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyImporter::~KyImporter() = default;

unsigned int KyImporter::readFile(const QString& filename)
{
    KyFileIOSettings options;
    if (!getOptions(options, showOptions()))
        return KY_OPERATION_CANCELLED;
    return readFile(filename, options);
}

unsigned int KyImporter::readFile(const QString& filename, const KyFileIOSettings& options)
{
    if (filename.isEmpty()) {
        qWarning("Empty file name passed to KyImporter::readFile()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // An importer's own hold must make the import one step; one a script left open would swallow
    // it, so it is closed first.
    if (kyUndoStack && kyUndoStack->canPushItems()) {
        qWarning("Undo stack left open for file import - it will be closed to avoid errors");
        while (kyUndoStack->canPushItems())
            kyUndoStack->accept(tr("Unknown"));
    }
    return runRead(filename, true, [&] { return read(filename, options); });
}

unsigned int KyImporter::runRead(const QString& filename, bool lockRedraws, const std::function<unsigned int()>& body)
{
    startIO();
    KyMainWindow* window = lockRedraws && kyApp ? kyApp->getInterface() : nullptr;
    // Held across the read: a nested event loop (a box, the progress dialog) may end the window.
    QPointer<KyViewportMgr> viewports = window ? window->getViewportMgr() : nullptr;
    if (viewports)
        viewports->lockRedraws();
    KyFileIOThrown thrown;
    const unsigned int result = kyFileIOCatch(body, thrown);
    reportThrown(thrown, tr("Error occured while importing file. See the log file for details."),
                 QStringLiteral("Error importing file: "), tr("Unknown error occured while importing file"));
    finishIO();
    if (viewports)
        viewports->unlockRedraws();
    if (result != 0 && result != KY_OPERATION_CANCELLED) {
        // A failure that no box of the importer's own showed is shown now, naming the file and
        // the reason; after such a box the line goes to the status line and the log only.
        error(tr("Failed to import: ") + filename, getErrorMessage(result));
        if (kyApp)
            kyApp->log(QLatin1Char('\t') + getErrorMessage(result));
        return result;
    }
    reportResult(result, tr("Imported: ") + getShortFileName(filename),
                 tr("Failed to import: ") + filename);
    return result;
}
