// The import manager and the importer procedures: registration from a real plug-in, the choice of
// importer, the import procedure with its texts, signals, undo and redraw handling, geometry
// import, the file filters and the import folder.
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kysavefiltermgr.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "kyapptestcore.h"
#include "kyfiletestobjects.h"
#include "kyiotestclasses.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtWidgets/QStatusBar>

#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"

#include <gtest/gtest.h>
#include "kytreepaths.h"

namespace {

// Keeps the order of the list, so comparing the result checks the order of registration as well as
// the names.
QStringList kyImportClassNames(const QList<const KyClassFactory*>& factories)
{
    QStringList names;
    for (const KyClassFactory* factory : factories)
        names.append(QString::fromLatin1(factory->className()));
    return names;
}

// Puts the test plug-in into the plug-in folder of the test home. Call it before the core's
// init(), which is when the plug-in gets loaded. The ASSERT ends just this helper when the copy
// fails; the calling test goes on, so it needs a check of its own, such as the number of plug-ins
// or importers.
void kyImportInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_TEST_FILEIO_PLUGIN), folder + QStringLiteral("/fileio.so")));
}

// The log lines that begin with one of the prefixes, in order.
QStringList kyImportLogLines(const QStringList& prefixes)
{
    // Lines still held in the buffer would be missing from what logLines() gives back, so the
    // buffer is written out first.
    kyApp->flushLogBuffer();
    QStringList out;
    for (const QString& line : KyAppTest::logLines()) {
        for (const QString& prefix : prefixes) {
            if (line.startsWith(prefix)) {
                out.append(line);
                // Without the break, a line that begins with two of the prefixes would be listed
                // twice.
                break;
            }
        }
    }
    return out;
}

// The import manager keeps the address it is given in its class list, so the factory has to
// outlive the core of the test. A function static does, and repeated calls hand back the same
// address.
const KyIOTestFactory<KyIOTestFirstObjImporter>& kyFirstObjFactory()
{
    static const KyIOTestFactory<KyIOTestFirstObjImporter> factory;
    return factory;
}

// Recognizes the same .obj files as the first factory, which lets the tests tell which of two
// willing importers was picked by the "first" or "second" in its trace line.
const KyIOTestFactory<KyIOTestSecondObjImporter>& kySecondObjFactory()
{
    static const KyIOTestFactory<KyIOTestSecondObjImporter> factory;
    return factory;
}

} // namespace

// Loads three importers, one exporter and one save filter from a single plug-in, then hands the
// same factories over again and to the wrong managers. The managers treat a repeat differently:
// importers refuse a class name they already have, while the other two accept it.
TEST(KyImportRegistration, APluginsFileClassesReachTheirManagersOnce)
{
    kyImportInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    // The order matters beyond this check, because other tests address the plug-in's importers by
    // number: Format A is 0, Format B is 1 and the OBJ geometry importer is 2.
    EXPECT_EQ(kyImportClassNames(KyImportMgr::getClasses()),
              (QStringList{QStringLiteral("KyTestFormatAImporter"), QStringLiteral("KyTestFormatBImporter"),
                           QStringLiteral("KyTestObjImporter")}));
    EXPECT_EQ(kyImportClassNames(KyExportMgr::getClasses()), QStringList{QStringLiteral("KyTestObjExporter")});
    EXPECT_EQ(kyImportClassNames(KySaveFilterMgr::getClasses()), QStringList{QStringLiteral("KyTestPoseFilter")});

    const KyClassFactory* importer = KyImportMgr::getClasses().at(0);
    const KyClassFactory* exporter = KyExportMgr::getClasses().at(0);
    const KyClassFactory* filter = KySaveFilterMgr::getClasses().at(0);
    KyMessageCatcher catcher;
    // The refusal goes by class name. The list still holds the factory once and the count stays at
    // 3.
    KyImportMgr::addClass(importer);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Cannot add importer class KyTestFormatAImporter because that class name already exists")))
        << catcher.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(KyImportMgr::getClasses().count(importer), 1);
    EXPECT_EQ(KyImportMgr::getNumImporters(), 3);

    // Exporters and filters keep a factory handed over twice: it shows twice in their dialogs.
    KyExportMgr::addClass(exporter);
    KySaveFilterMgr::addClass(filter);
    EXPECT_EQ(KyExportMgr::getClasses().count(exporter), 2);
    EXPECT_EQ(KyExportMgr::getNumExporters(), 2);
    EXPECT_EQ(KySaveFilterMgr::getClasses().count(filter), 2);

    // The next check compares the complete list of warnings, so the one about the duplicate class
    // name has to be gone first.
    catcher.clear();
    KyImportMgr::addClass(exporter);
    KyExportMgr::addClass(importer);
    KySaveFilterMgr::addClass(importer);
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("Attempted to add a non-Importer class type to KyImportMgr"),
                                              QStringLiteral("Attempted to add a non-Exporter class factory to KyExportMgr"),
                                              QStringLiteral("Attempted to add a non-Filter class factory to KySaveFilterMgr")}));
    // Counts after the refused calls: 3 importers as loaded, and 2 exporters and 2 filters from
    // the accepted repeats above. A factory of the wrong kind adds nothing to any of them.
    EXPECT_EQ(KyImportMgr::getNumImporters(), 3);
    EXPECT_EQ(KyExportMgr::getNumExporters(), 2);
    EXPECT_EQ(KySaveFilterMgr::getNumFilters(), 2);
}

// Both importers accept .obj. Without an index the search stops at the first one registered, index
// 0; with index 1 the search is passed over and the second one reads. The file is not created,
// since these test importers return success without it.
TEST(KyImportChoice, TheFirstRecognizingImporterOrTheIndexGiven)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyImportMgr::addClass(&kyFirstObjFactory());
    KyImportMgr::addClass(&kySecondObjFactory());
    const QString file = KyTestHome::path() + QStringLiteral("/model.obj");
    EXPECT_EQ(KyImportMgr::findImporterIndex(file), 0);
    EXPECT_EQ(core->getImportMgr()->readFile(file), 0u);
    EXPECT_EQ(core->getImportMgr()->readFile(file, 1), 0u);
    // One trace line per read shows that a single importer ran each time: the first for the call
    // without an index, the second for index 1.
    EXPECT_EQ(kyImportLogLines({QStringLiteral("trace: ")}),
              (QStringList{QStringLiteral("trace: first read model.obj"), QStringLiteral("trace: second read model.obj")}));
}

// Goes through the calls that must end before an import begins. A bad index or an empty name gives
// 0x60 and a message, and a file that no importer recognizes gives 0x62 without one. None of them
// may emit a signal or ask for a message box.
TEST(KyImportChoice, BadIndicesMissingImportersAndEmptyNames)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyImportMgr::addClass(&kyFirstObjFactory());
    KyImportMgr* mgr = core->getImportMgr();
    // One counter serves both signals, so a single zero at the end covers the start and the end of
    // an import for all the calls in between.
    int emitted = 0;
    QObject::connect(mgr, &KyImportMgr::fileImportStarting, [&] { ++emitted; });
    QObject::connect(mgr, &KyImportMgr::fileImported, [&] { ++emitted; });
    KyMessageService::clearRequests();

    KyMessageCatcher catcher;
    // The number of importers is one more than the last valid index, which makes it the smallest
    // index that must be refused.
    EXPECT_EQ(mgr->readFile(QStringLiteral("/x/model.obj"), KyImportMgr::getNumImporters()), 0x60u);
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Importer index out of range in KyImportMgr::readFile()")));
    // The unknown extension has to be silent, and isEmpty() can show that only once the message of
    // the call before is cleared.
    catcher.clear();
    EXPECT_EQ(mgr->readFile(QStringLiteral("/x/model.zzz")), 0x62u);
    EXPECT_TRUE(catcher.isEmpty()) << catcher.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(mgr->readFile(QString()), 0x60u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty filename passed to KyImportMgr::readFile()")));
    EXPECT_EQ(mgr->readGeometry(QString(), nullptr, -1), 0x60u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty filename passed to KyImportMgr::readGeometry()")));
    EXPECT_EQ(mgr->readGeometry(QStringLiteral("/x/model.obj"), nullptr, 5), 0x60u);
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Importer index out of range in KyImportMgr::readGeometry()")));
    // The three lookups answer an empty text with their "not found" value, -1 or null, and with a
    // warning that names the function called.
    EXPECT_EQ(KyImportMgr::findImporterIndex(QString()), -1);
    EXPECT_EQ(KyImportMgr::findImporter(QString()), nullptr);
    EXPECT_EQ(KyImportMgr::findImporterByClassName(QString()), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty filename passed to KyImportMgr::findImporterIndex()")));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty filename passed to KyImportMgr::findImporter()")));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty className passed to KyImportMgr::findImporterByClassName()")));
    // The list starts with an entry so that the check can tell a list that was emptied from one
    // that was left alone. With a bad index the old entries must go too.
    QStringList extensions{QStringLiteral("stale")};
    QString description;
    KyImportMgr::getImporterInfo(3, extensions, description);
    EXPECT_TRUE(extensions.isEmpty());
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Importer index out of range in KyImportMgr::getImporterInfo()")));
    EXPECT_EQ(emitted, 0);
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
}

// The first factory is built with true, which makes it produce no importer. It must not stop the
// search, and it must keep its place in the numbering.
TEST(KyImportChoice, AFactoryThatMakesNothingIsSkippedAndStillCounted)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    static const KyIOTestFactory<KyIOTestFirstObjImporter> nothing(true);
    KyImportMgr::addClass(&nothing);
    KyImportMgr::addClass(&kySecondObjFactory());
    KyMessageCatcher catcher;
    // The empty factory still holds index 0, so the importer that answers is number 1. Numbering
    // the usable importers alone would give 0 and make readFile() pick the wrong factory later.
    EXPECT_EQ(KyImportMgr::findImporterIndex(QStringLiteral("a.obj")), 1);
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Failed to create importer from class type in KyImportMgr::findImporterIndex()")));
    // The caller owns the importer that findImporter() returns, hence the unique_ptr. The same
    // holds for findImporterByClassName() below.
    std::unique_ptr<KyImporter> found(KyImportMgr::findImporter(QStringLiteral("a.obj")));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->metaObject()->className(), "KyIOTestSecondObjImporter");
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Failed to create importer from class type in KyImportMgr::findImporter()")));
    std::unique_ptr<KyImporter> byName(KyImportMgr::findImporterByClassName(QStringLiteral("KyIOTestSecondObjImporter")));
    EXPECT_NE(byName, nullptr);
    EXPECT_TRUE(KyImportMgr::canImport(QStringLiteral("a.obj")));
    EXPECT_FALSE(KyImportMgr::canImport(QStringLiteral("a.geo")));
    // With an index given there is no fall back to the next importer, although importer 1 would
    // accept the file. The result is 0x62, the same as for a file that nobody recognizes.
    EXPECT_EQ(core->getImportMgr()->readFile(QStringLiteral("a.obj"), 0), 0x62u) << "the index names the empty factory";
}

// Runs one successful import in a real window and compares the whole sequence of signals, log
// lines and scene update. The signal handlers write into the same log as the importer and the
// node, so a single list shows the order of them all.
TEST(KyImportProcedure, StepsComeInOrderAndTheTimeIsLogged)
{
    kyIOTestWithWindow([](KyMainWindow* window) {
        // The node traces every request to bring it up to date, and a view that draws asks its
        // box, which brings it up to date too: the views stay hidden so that the trace holds the
        // procedure's own steps only.
        window->getViewportMgr()->setLayout(KyViewportMgr::NO_PANES);
        KyImportMgr::addClass(&kyFirstObjFactory());
        kyScene->addNode(new KyIOTestNode);
        KyImportMgr* mgr = kyApp->getImportMgr();
        // Sampled inside the fileImported handler, since the progress is already closed once
        // readFile() has returned. Listeners of the signal still run within the import's progress.
        bool progressAtImported = false;
        QObject::connect(mgr, &KyImportMgr::fileImportStarting, [] { kyApp->log(QStringLiteral("trace: starting")); });
        QObject::connect(mgr, &KyImportMgr::fileImported, [&] {
            kyApp->log(QStringLiteral("trace: imported"));
            progressAtImported = kyApp->progressIsActive();
        });
        // Records both directions of the redraw lock. The list must be exactly one lock and one
        // unlock, so a second pair or a missing release would show.
        QStringList locks;
        QObject::connect(window->getViewportMgr(), &KyViewportMgr::redrawsLocked,
                         [&](bool on) { locks.append(on ? QStringLiteral("lock") : QStringLiteral("unlock")); });
        // The clock moves on by 83456 ms at each call. The start reads 1000 and the end 84456, a
        // difference of 83.456 s, logged as "1 min 23.4 sec.": the tenths are cut off, not rounded
        // to 23.5. A further clock call between the two would change the logged time.
        qint64 now = 1000;
        KyImportMgr::setClock([&now] {
            const qint64 t = now;
            now += 83456;
            return t;
        });
        const QString file = KyTestHome::path() + QStringLiteral("/walk.obj");
        EXPECT_EQ(mgr->readFile(file), 0u);
        // The clock function refers to the local variable now, so it has to be taken out before
        // that variable goes out of scope.
        KyImportMgr::setClock(nullptr);

        EXPECT_TRUE(progressAtImported);
        EXPECT_FALSE(kyApp->progressIsActive());
        // The importer notes the state of the lock while it reads, which shows that the lock is
        // taken before the read and not merely at some point of the import.
        EXPECT_TRUE(KyIOTestControl::get().redrawLockedAtRead);
        EXPECT_EQ(locks, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
        // The scene is updated before "Building Scene..." is logged, and fileImported follows
        // both, so a listener finds the scene up to date. The duration and the closing line come
        // after the signal.
        EXPECT_EQ(kyImportLogLines({QStringLiteral("trace: "), QStringLiteral("Importing file"), QStringLiteral("Building Scene"),
                                    QStringLiteral("Imported: "), QStringLiteral("File loaded in"), QStringLiteral("Loaded file: ")}),
                  (QStringList{QStringLiteral("trace: starting"), QStringLiteral("Importing file"),
                               QStringLiteral("trace: first read walk.obj"), QStringLiteral("Imported: walk.obj"),
                               QStringLiteral("trace: scene update"), QStringLiteral("Building Scene..."),
                               QStringLiteral("trace: imported"), QStringLiteral("File loaded in 1 min 23.4 sec."),
                               QStringLiteral("Loaded file: walk.obj")}));
        EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "Loaded file: walk.obj");
    });
}

// An importer may throw a C++ text, a C string or something without a text. All three end as 0x65
// with one message box, and the import still runs to its end: signal, duration, scene update and
// release of the redraw lock.
TEST(KyImportProcedure, WhatAReadThrowsIsReportedOnceAndTheLockIsReleased)
{
    // What one kind of throw leads to: the text of the message box and the log line that carries
    // the thrown text. logLine is null for the number, which has no text to log.
    struct Case
    {
        KyIOTestControl::Throw throws;
        const char* box;
        const char* logLine;
    };
    const Case cases[] = {
        {KyIOTestControl::ThrowText, "Error occured while importing file. See the log file for details.",
         "Error importing file: broken first read bad.obj"},
        {KyIOTestControl::ThrowCText, "Error occured while importing file. See the log file for details.",
         "Error importing file: broken in C"},
        {KyIOTestControl::ThrowNumber, "Unknown error occured while importing file", nullptr},
    };
    kyIOTestWithWindow([&](KyMainWindow* window) {
        KyImportMgr::addClass(&kyFirstObjFactory());
        KyImportMgr* mgr = kyApp->getImportMgr();
        int imported = 0;
        QObject::connect(mgr, &KyImportMgr::fileImported, [&] { ++imported; });
        const QString file = KyTestHome::path() + QStringLiteral("/bad.obj");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box);
            // The control object is shared by all test importers and keeps its settings, so it is
            // reset before this case sets its own throw.
            KyIOTestControl::reset();
            KyIOTestControl::get().throws = c.throws;
            KyMessageService::clearRequests();
            kyApp->flushLogBuffer();
            // The log goes on growing over the cases. The number of lines so far is where this
            // case begins, and mid(logStart) below leaves out what came earlier.
            const qsizetype logStart = KyAppTest::logLines().size();
            imported = 0;
            EXPECT_EQ(mgr->readFile(file), 0x65u);
            // The signal is emitted for a failed import as well, exactly once, so a listener
            // cannot take it as a sign of success.
            EXPECT_EQ(imported, 1);
            EXPECT_FALSE(window->getViewportMgr()->isRedrawLocked());
            const QList<KyMessageService::Request> boxes = KyMessageService::requests();
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes.at(0).text.toStdString(), c.box);
            kyApp->flushLogBuffer();
            const QStringList log = KyAppTest::logLines().mid(logStart);
            if (c.logLine)
                EXPECT_TRUE(log.contains(QString::fromLatin1(c.logLine))) << log.join(QLatin1Char('\n')).toStdString();
            // The reason stands on the line right after the "Failed to import" line and begins
            // with a tab, so the check takes the line at failed + 1.
            const qsizetype failed = KyAppTest::findLine(log, QStringLiteral("Failed to import: ") + file);
            ASSERT_GE(failed, 0);
            EXPECT_EQ(log.value(failed + 1).toStdString(), "\tUnhandled exception during operation");
            // The duration is logged even though the read failed, whereas the closing "Loaded
            // file: " line is kept for success.
            EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.startsWith(QLatin1String("File loaded in")); }));
            EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.startsWith(QLatin1String("Loaded file: ")); }));
            // The scene is still brought up to date, but the failure stays the last word.
            const qsizetype building = KyAppTest::findLine(log, QStringLiteral("Building Scene..."));
            EXPECT_GT(building, failed);
        }
        // Later tests use the same control object, and a throw left in it would break their
        // imports.
        KyIOTestControl::reset();
    });
}

// Two holds are open when the import starts. It closes both with a single warning before the
// importer reads, and leaves none open afterwards. The second half checks that a cancelled options
// dialog gives 0x64.
TEST(KyImportProcedure, AHoldLeftOpenIsClosedAndACancelledDialogStops)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyImportMgr::addClass(&kyFirstObjFactory());
    static const KyIOTestFactory<KyIOTestOptionsImporter> options;
    KyImportMgr::addClass(&options);
    KyIOTestControl::reset();
    kyUndoStack->beginHold();
    kyUndoStack->beginHold();
    KyMessageCatcher catcher;
    EXPECT_EQ(core->getImportMgr()->readFile(QStringLiteral("held.obj")), 0u);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Undo stack left open for file import - it will be closed to avoid errors")});
    // The importer noted the state of the undo stack as it read. False here means the holds were
    // closed ahead of the read, not after it.
    EXPECT_FALSE(KyIOTestControl::get().holdOpenAtRead);
    EXPECT_FALSE(kyUndoStack->canPushItems());

    // Nothing answers the options dialog, which counts as cancelled: nothing is read.
    kyApp->flushLogBuffer();
    const qsizetype logStart = KyAppTest::logLines().size();
    EXPECT_EQ(core->getImportMgr()->readFile(QStringLiteral("held.obj"), 1), 0x64u);
    kyApp->flushLogBuffer();
    EXPECT_EQ(KyAppTest::logLines().mid(logStart).filter(QStringLiteral("trace: ")), QStringList());
}

// A geometry importer yields just a shape, so readFile() has to build the object and the node
// around it. The test follows one good file through to its vertices and then an empty one.
TEST(KyGeometryImport, AGeometryFileBecomesAnObjectAndANode)
{
    kyImportInstallPlugin();
    kyIOTestWithWindow([](KyMainWindow* window) {
        // The calls below rely on the plug-in's order, in which importer 0 is Format A and reads
        // no geometry.
        ASSERT_EQ(KyImportMgr::getNumImporters(), 3);
        const QString file = KyTestHome::path() + QStringLiteral("/cube.obj");
        ASSERT_TRUE(KyTestHome::writeFile(file, "# cube\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n"));
        const int nodes = kyScene->getNumNodes();
        KyMessageService::clearRequests();
        kyApp->flushLogBuffer();
        const qsizetype logStart = KyAppTest::logLines().size();

        // Importer 0 reads no geometry: nothing is made.
        EXPECT_EQ(kyApp->getImportMgr()->readGeometry(file, 0), nullptr);
        KyShape* shape = reinterpret_cast<KyShape*>(&shape);
        EXPECT_EQ(kyApp->getImportMgr()->readGeometry(file, &shape, 0), 0x62u);
        EXPECT_EQ(kyScene->getNumNodes(), nodes);

        EXPECT_EQ(kyApp->getImportMgr()->readFile(file), 0u);
        ASSERT_EQ(kyScene->getNumNodes(), nodes + 1);
        // The new node goes to the end of the scene, so the old count is its index.
        KyNode* node = kyScene->getNode(nodes);
        // Node and object both take the file's name without its extension: cube.obj becomes
        // "cube".
        EXPECT_EQ(node->objectName().toStdString(), "cube");
        ASSERT_NE(node->getObject(), nullptr);
        EXPECT_EQ(node->getObject()->objectName().toStdString(), "cube");
        ASSERT_EQ(node->getObject()->getNumShapes(), 1);
        KyShape* held = node->getObject()->getShape(0);
        ASSERT_NE(held, nullptr);
        ASSERT_NE(held->getGeometry(), nullptr);
        EXPECT_EQ(held->getGeometry()->getNumVertices(), 3);
        kyApp->flushLogBuffer();
        const QStringList log = KyAppTest::logLines().mid(logStart);
        // The line appears twice because the geometry is read by an inner procedure that logs its
        // own success before the outer import logs the same. The refused calls with importer 0
        // also lie after logStart and add no such line.
        EXPECT_EQ(log.count(QStringLiteral("Imported: cube.obj")), 2) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(KyMessageService::requests().isEmpty()) << "no summary box";
        EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "Loaded file: cube.obj");

        // A file that is no mesh fails in the inner procedure, and no node is made.
        const QString empty = KyTestHome::path() + QStringLiteral("/empty.obj");
        ASSERT_TRUE(KyTestHome::writeFile(empty, "# nothing\n"));
        // The code of the inner procedure is passed on unchanged as the result of readFile(). The
        // node count stays at nodes + 1, which is the cube alone.
        EXPECT_EQ(kyApp->getImportMgr()->readFile(empty), 0x204u);
        EXPECT_EQ(kyScene->getNumNodes(), nodes + 1);
    });
}

// Builds the file dialog's filters for all importers or for the geometry ones alone, and compares
// descriptions, extensions and the default choice with a table.
TEST(KyImportFilters, OneFilterPerImporterAndAllFormatsLast)
{
    kyImportInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    struct Case
    {
        bool geometry;
        const char* defaultDescription;
        bool allFormats;
        QStringList descriptions;
        QList<QStringList> extensions;
        int defaultFilter;
    };
    const QStringList all{QStringLiteral("a"), QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("obj")};
    const QStringList descriptions{QStringLiteral("Format A"), QStringLiteral("Format B"), QStringLiteral("Test OBJ Geometry"),
                                   QStringLiteral("All Formats")};
    const QList<QStringList> extensions{{QStringLiteral("a")}, {QStringLiteral("b1"), QStringLiteral("b2")}, {QStringLiteral("obj")}, all};
    // How the default comes about: with no description given it is the last entry, "All Formats",
    // at 3, or at 1 when geometry alone is listed. "Format B" finds its own place, 1. Without the
    // "All Formats" entry and without a description there is no default, which is -1.
    const Case cases[] = {
        {false, "", true, descriptions, extensions, 3},
        {false, "Format B", true, descriptions, extensions, 1},
        {false, "", false, descriptions.mid(0, 3), extensions.mid(0, 3), -1},
        {true, "", true, {QStringLiteral("Test OBJ Geometry"), QStringLiteral("All Formats")},
         {{QStringLiteral("obj")}, {QStringLiteral("obj")}}, 1},
        {true, "Test OBJ Geometry", true, {QStringLiteral("Test OBJ Geometry"), QStringLiteral("All Formats")},
         {{QStringLiteral("obj")}, {QStringLiteral("obj")}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.geometry ? "geometry " : "import ") + c.defaultDescription);
        KyFileFilter filter;
        if (c.geometry)
            KyImportMgr::makeGeometryFileFilter(filter, QString::fromLatin1(c.defaultDescription), c.allFormats);
        else
            KyImportMgr::makeImportFileFilter(filter, QString::fromLatin1(c.defaultDescription), c.allFormats);
        QStringList shown;
        QList<QStringList> shownExtensions;
        // Collects the filters into plain lists first, so that one comparison covers their number,
        // order and contents.
        for (int i = 0; i < filter.getNumFilters(); ++i) {
            shown.append(filter.getFilterDescription(i));
            shownExtensions.append(filter.getExtensions(i));
        }
        EXPECT_EQ(shown, c.descriptions);
        EXPECT_EQ(shownExtensions, c.extensions);
        EXPECT_EQ(filter.getDefaultFilter(), c.defaultFilter);
    }
    // The flag is read for importer 2 first and then for importer 1 with the same variable. It
    // must turn true and then false again, so the function has to write it in both cases.
    bool geometry = false;
    QStringList ext;
    QString description;
    KyImportMgr::getImporterInfo(2, ext, description, &geometry);
    EXPECT_TRUE(geometry);
    KyImportMgr::getImporterInfo(1, ext, description, &geometry);
    EXPECT_FALSE(geometry);
}

// The first core runs in a block of its own, because its settings have to be written before they
// can be read from outside. The second core then starts from the stored values instead of the
// defaults.
TEST(KyImportFolders, FirstRunFoldersAndTheirWritingBack)
{
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        // On a first run the import folder is "content" below the home path, while the export
        // folder is empty.
        EXPECT_EQ(core->getImportMgr()->getImportPath(), core->getHomePath() + QStringLiteral("/content"));
        EXPECT_EQ(core->getExportMgr()->getExportPath(), QString());
        core->getImportMgr()->setImportPath(QStringLiteral("/data/in"));
        core->getExportMgr()->setExportPath(QStringLiteral("/data/out"));
    }
    // Reads the settings with Python rather than with the application's own code, so a mistake
    // shared by writing and reading cannot hide here.
    const QStringList stored = KyAppTest::readSettingsWithPython();
    EXPECT_TRUE(stored.contains(QStringLiteral("General/ImportDir=/data/in"))) << stored.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("General/ExportDir=/data/out")));
    KyAppTestCore again;
    ASSERT_TRUE(again.init());
    EXPECT_EQ(again->getImportMgr()->getImportPath().toStdString(), "/data/in");
    EXPECT_EQ(again->getExportMgr()->getExportPath().toStdString(), "/data/out");
}

// Loads one good image, one that is missing and three that throw. A missing file is merely logged,
// while a throw also brings up a message box.
TEST(KyImageImport, LoadingIsLoggedAndFailuresAreReported)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString png = KyTestHome::path() + QStringLiteral("/swatch.png");
    QImage made(3, 2, QImage::Format_ARGB32);
    // One opaque colour over 3 by 2 pixels. The check further down reads pixel (2, 1), the bottom
    // right corner, so an image cut short or left empty would be noticed.
    made.fill(0xFF336699);
    ASSERT_TRUE(made.save(png));
    struct Case
    {
        const char* file;
        KyIOTestControl::Throw throws;
        unsigned int result;
        const char* box;
        const char* logLine;
    };
    const Case cases[] = {
        {"swatch.png", KyIOTestControl::NoThrow, 0, nullptr, "Loaded image swatch.png"},
        {"missing.png", KyIOTestControl::NoThrow, 0x200, nullptr, "\tUnable to open file"},
        {"swatch.png", KyIOTestControl::ThrowText, 0x65, "Error occured while loading image. See the log file for details.",
         "Error loading image: broken image read swatch.png"},
        {"swatch.png", KyIOTestControl::ThrowCText, 0x65, "Error occured while loading image. See the log file for details.",
         "Error loading image: broken in C"},
        {"swatch.png", KyIOTestControl::ThrowNumber, 0x65, "Unknown error occured while loading image", "\tUnhandled exception during operation"},
    };
    // One importer serves all the cases, so a load that threw must not spoil the next one.
    KyIOTestImageImporter importer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        KyIOTestControl::reset();
        KyIOTestControl::get().throws = c.throws;
        KyMessageService::clearRequests();
        kyApp->flushLogBuffer();
        const qsizetype start = KyAppTest::logLines().size();
        const QString path = KyTestHome::path() + QLatin1Char('/') + QString::fromLatin1(c.file);
        QImage image;
        EXPECT_EQ(importer.loadImage(path, image), c.result);
        kyApp->flushLogBuffer();
        const QStringList log = KyAppTest::logLines().mid(start);
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logLine))) << log.join(QLatin1Char('\n')).toStdString();
        // The "Failed to load image" line must be there exactly when the result is not 0; the
        // comparison checks both directions at once.
        EXPECT_EQ(log.contains(QStringLiteral("Failed to load image: ") + path), c.result != 0);
        const QList<KyMessageService::Request> boxes = KyMessageService::requests();
        ASSERT_EQ(boxes.size(), c.box ? 1 : 0);
        if (c.box)
            EXPECT_EQ(boxes.at(0).text.toStdString(), c.box);
        if (c.result == 0)
            EXPECT_EQ(image.pixel(2, 1), 0xFF336699u);
    }
    KyIOTestControl::reset();
    KyMessageCatcher catcher;
    QImage image;
    EXPECT_EQ(importer.loadImage(QString(), image), 0x60u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty file name passed to KyImageImporter::loadImage()")));
}

// Takes the plug-in's classes through real files: a cube is imported, exported again and a pose is
// written, and the files on disk are then examined.
TEST(KyImportRegistration, ThePluginsClassesReadAndWriteRealFiles)
{
    kyImportInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString folder = KyTestHome::path() + QStringLiteral("/round");
    QDir().mkpath(folder);
    const QString cube = folder + QStringLiteral("/cube.obj");
    // Written with CR LF line ends, which the importer has to accept.
    ASSERT_TRUE(KyTestHome::writeFile(cube, "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n"));
    ASSERT_EQ(core->getImportMgr()->readFile(cube), 0u);

    // The exporter is found by the lower-cased extension and writes under its own.
    ASSERT_EQ(core->getExportMgr()->exportFile(folder + QStringLiteral("/model.OBJ")), 0u);
    // The name asked for was model.OBJ, but the file to look for is model.obj. Its "o cube" line
    // carries the name that the import above took from cube.obj.
    const QByteArray exported = KyTestHome::readFile(folder + QStringLiteral("/model.obj"));
    EXPECT_TRUE(exported.contains("\no cube\n")) << exported.constData();

    // The filter is picked from the list by name and writes the binary form.
    KyMessageService::queueTextAnswer(QStringLiteral("KyTestPoseFilter"));
    ASSERT_EQ(core->getSaveFilterMgr()->writeFile(KySaveFilterMgr::UseExtension, folder + QStringLiteral("/pose.ks")), 0u);
    QString error;
    // Asked for pose.ks, the filter wrote pose.ksb. The walk gets a description that section 16 of
    // the root is a C string, so it can turn the section's bytes into text.
    const QJsonObject walked = kyTestWalk(folder + QStringLiteral("/pose.ksb"),
                                          QJsonObject{{QStringLiteral("root"), QJsonObject{{QStringLiteral("16"), QStringLiteral("cstring")}}}},
                                          &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(walked.value(QStringLiteral("info")).toArray().at(0).toObject().value(QStringLiteral("value")).toString().toStdString(),
              "Pose Preset");
    EXPECT_EQ(walked.value(QStringLiteral("root")).toArray().at(0).toObject().value(QStringLiteral("value")).toObject()
                  .value(QStringLiteral("text")).toString().toStdString(),
              "// test pose\nScene.getNumNodes();\n");
}
