// The export manager and the exporter procedure: finding the exporter by extension, the forced
// extension, the pre-write check, what a write throws and the texts of the result.
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyfilefilter.h"
#include "kyapptestcore.h"
#include "kyiotestclasses.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace {

// A function-local static keeps one factory at one address for the whole run, so the pointer
// handed to addClass in each SetUp stays valid after a test's fixture is gone.
const KyIOTestFactory<KyIOTestExporter>& kyExportFactory()
{
    static const KyIOTestFactory<KyIOTestExporter> factory;
    return factory;
}

// Gives each test an initialized application, one registered test exporter and an output folder.
// KyIOTestControl is state shared by the whole run, so it is reset both before and after a test;
// otherwise a throw or refusal set by one test would reach the next.
class KyExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        KyExportMgr::addClass(&kyExportFactory());
        KyIOTestControl::reset();
        folder = KyTestHome::path() + QStringLiteral("/out");
        QDir().mkpath(folder);
        // The tests count message boxes exactly, so requests left from earlier work must not be in
        // the list.
        KyMessageService::clearRequests();
    }
    void TearDown() override { KyIOTestControl::reset(); }

    // Returns the log lines added after the count start, which the caller takes from logSize()
    // before the operation. The flush comes first because lines still in the buffer would be
    // missing from the result.
    QStringList logSince(qsizetype start)
    {
        kyApp->flushLogBuffer();
        return KyAppTest::logLines().mid(start);
    }
    qsizetype logSize()
    {
        kyApp->flushLogBuffer();
        return KyAppTest::logLines().size();
    }

    KyAppTestCore core;
    QString folder;
};

} // namespace

// Runs a table of names and exporter indexes through exportFile and compares the result code, the
// files on disk and the log line. Index -1 leaves the choice to the extension, while 0 names the
// registered exporter directly.
TEST_F(KyExportTest, TheExtensionChoosesTheExporterAndIsForced)
{
    struct Case
    {
        const char* name;
        int index;
        unsigned int result;
        // The one file expected in the folder afterwards, or null when the export must fail and
        // leave nothing behind.
        const char* written;
    };
    // What follows the last dot is replaced, not extended: "my.scene" with index 0 gives "my.obj",
    // not "my.scene.obj". With index -1 "model.OBJ" matches regardless of case and is written in
    // lower case, while ".txt" matches nothing and gives 0x62. Index 1 lies past the single
    // exporter and gives 0x60, although the extension would have matched.
    const Case cases[] = {
        {"model.OBJ", -1, 0, "model.obj"},
        {"scene", 0, 0, "scene.obj"},
        {"scene.txt", 0, 0, "scene.obj"},
        {"my.scene", 0, 0, "my.obj"},
        {"scene.txt", -1, 0x62, nullptr},
        {"model.obj", 1, 0x60, nullptr},
    };
    KyExportMgr* mgr = core->getExportMgr();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " index " + std::to_string(c.index));
        // The folder is emptied for each case because the file list is compared as a whole;
        // "scene.obj" from one case would otherwise spoil the next.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const qsizetype start = logSize();
        EXPECT_EQ(mgr->exportFile(folder + QLatin1Char('/') + QString::fromLatin1(c.name), c.index), c.result);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        if (!c.written) {
            EXPECT_TRUE(files.isEmpty()) << files.join(QLatin1Char(' ')).toStdString();
            continue;
        }
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.written);
        EXPECT_EQ(files, QStringList{QString::fromLatin1(c.written)});
        EXPECT_EQ(KyTestHome::readFile(path), QByteArray("exported\n"));
        EXPECT_TRUE(logSince(start).contains(QStringLiteral("Exported file: ") + path));
    }
}

// Covers the lookups around an export: by extension, class name and index, and the file filter
// built from the registered exporters.
TEST_F(KyExportTest, ANameWithoutExtensionFindsNoExporter)
{
    KyMessageCatcher catcher;
    EXPECT_EQ(core->getExportMgr()->exportFile(folder + QStringLiteral("/scene"), -1), 0x62u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Filename with no extension passed to KyExportMgr::findExporter()")));
    EXPECT_EQ(KyExportMgr::findExporterIndex(QStringLiteral("scene")), -1);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Filename with no extension passed to KyExportMgr::findExporterIndex()")));
    EXPECT_FALSE(KyExportMgr::canExport(QStringLiteral("a.txt")));
    EXPECT_TRUE(KyExportMgr::canExport(QStringLiteral("a.Obj")));
    // The lookup hands over an exporter that the caller owns, so the unique_ptr deletes it.
    std::unique_ptr<KyExporter> byName(KyExportMgr::findExporterByClassName(QStringLiteral("KyIOTestExporter")));
    EXPECT_NE(byName, nullptr);
    EXPECT_EQ(KyExportMgr::getExporter(1), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Exporter index out of range in KyExportMgr::getExporter()")));
    // The marker text shows that an index out of range leaves both output strings as they were,
    // instead of clearing them.
    QString extension = QStringLiteral("kept");
    QString description = QStringLiteral("kept");
    KyExportMgr::getExporterInfo(-1, extension, description);
    EXPECT_EQ(extension.toStdString(), "kept");
    KyExportMgr::getExporterInfo(0, extension, description);
    EXPECT_EQ(extension.toStdString(), "obj");
    EXPECT_EQ(description.toStdString(), "Test Export");
    KyFileFilter filter;
    // The second argument is the description of the filter to preselect; it matches the only
    // exporter, so the default becomes index 0.
    KyExportMgr::makeExportFileFilter(filter, QStringLiteral("Test Export"));
    ASSERT_EQ(filter.getNumFilters(), 1);
    EXPECT_EQ(filter.getExtensions(0), QStringList{QStringLiteral("obj")});
    EXPECT_EQ(filter.getDefaultFilter(), 0);
}

// A text in preIOError makes the exporter refuse before it writes. The result is 0x64, and the
// text is shown unchanged in a single box.
TEST_F(KyExportTest, ARefusalBeforeWritingShowsABoxAndWritesNothing)
{
    KyIOTestControl::get().preIOError = QStringLiteral("Nothing is selected.");
    QStringList seen;
    // Both signals must arrive, in this order, even though nothing is written, so a listener that
    // starts something on the first can end it on the second.
    QObject::connect(core->getExportMgr(), &KyExportMgr::fileExportStarting, [&] { seen.append(QStringLiteral("starting")); });
    QObject::connect(core->getExportMgr(), &KyExportMgr::fileExported, [&] { seen.append(QStringLiteral("exported")); });
    EXPECT_EQ(core->getExportMgr()->exportFile(folder + QStringLiteral("/model.obj")), 0x64u);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("starting"), QStringLiteral("exported")}));
    const QList<KyMessageService::Request> boxes = KyMessageService::requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).caption.toStdString(), "KAV Studio");
    EXPECT_EQ(boxes.at(0).text.toStdString(), "Nothing is selected.");
}

// Covers an exporter that returns an error code and one that throws a text, a C string or a
// number. A returned code is passed on without a box, while each kind of throw becomes 0x65 with
// one box.
TEST_F(KyExportTest, FailuresAndWhatAWriteThrowsAreReported)
{
    struct Case
    {
        unsigned int result;
        KyIOTestControl::Throw throws;
        unsigned int expected;
        const char* box;
        // Null means that no error line is looked for: a thrown number carries no text that could
        // be logged.
        const char* logLine;
        const char* reason;
    };
    const Case cases[] = {
        {0x62, KyIOTestControl::NoThrow, 0x62, nullptr, nullptr, "\tOperation failed"},
        {0, KyIOTestControl::ThrowText, 0x65, "Error occured while exporting file. See the log file for details.",
         "Error exporting file: broken write ", "\tUnhandled exception during operation"},
        {0, KyIOTestControl::ThrowCText, 0x65, "Error occured while exporting file. See the log file for details.",
         "Error exporting file: broken in C", "\tUnhandled exception during operation"},
        {0, KyIOTestControl::ThrowNumber, 0x65, "Unknown error occured while exporting file", nullptr,
         "\tUnhandled exception during operation"},
    };
    const QString path = folder + QStringLiteral("/model.obj");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Both controls are set for each case, so the throw chosen for one case doesn't last into
        // the next.
        KyIOTestControl::get().result = c.result;
        KyIOTestControl::get().throws = c.throws;
        KyMessageService::clearRequests();
        const qsizetype start = logSize();
        EXPECT_EQ(core->getExportMgr()->exportFile(path), c.expected);
        const QStringList log = logSince(start);
        const qsizetype failed = KyAppTest::findLine(log, QStringLiteral("Failed to export file: ") + path);
        ASSERT_GE(failed, 0) << log.join(QLatin1Char('\n')).toStdString();
        // The reason has to be the line directly after the failure line, hence the lookup by
        // position instead of a search through the log.
        EXPECT_EQ(log.value(failed + 1).toStdString(), c.reason);
        const QList<KyMessageService::Request> boxes = KyMessageService::requests();
        ASSERT_EQ(boxes.size(), c.box ? 1 : 0);
        if (c.box)
            EXPECT_EQ(boxes.at(0).text.toStdString(), c.box);
        if (c.logLine) {
            // The line logged for ThrowText ends in the path, so the table holds just the part
            // before it, including the trailing blank. The C string is compared as it stands.
            const QString expected = QString::fromLatin1(c.logLine) + (c.throws == KyIOTestControl::ThrowText ? path : QString());
            EXPECT_TRUE(log.contains(expected)) << log.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}
