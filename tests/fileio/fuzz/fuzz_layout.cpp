// Fuzz target of the layout file's reader: each input is read by a fresh pane manager, as a
// session layout copied in from elsewhere would be at start. Besides the sanitizers' findings, an
// input fails when what the manager writes after reading it reads back into a manager that then
// writes other bytes: every record the reader keeps must survive its own writer unchanged.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: every record of the
// format, bad numbers and names, unknown elements, a file broken half way, and the shipped basic
// layout named by KY_FUZZ_SHIPPED_LAYOUT.
#include "interface/kypanemgr.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtWidgets/QApplication>

#include "kyfuzzstart.h"

#include <cstdlib>
#include <memory>

namespace {

QString kyFuzzInput;

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray seeds[] = {
        "<KavStudioLayout Version=\"1.0.0.0\">\n"
        " <ActivityBar Enabled=\"Off\"/>\n <ActiveLayout Name=\"Two\"/>\n <AlwaysOnTop On=\"yes\"/>\n"
        " <Layout Label=\"One\" Description=\"D\" ViewTool=\"KyPickTool\">\n"
        "  <Viewports ViewportLayout=\"Four\" Ratio0=\"0.33\" Ratio1=\"abc\" Ratio2=\"\">\n"
        "   <View Index=\"0\" Camera=\"Main Camera\" MinimizeBar=\"false\" ShowAxes=\"true\" BGColor=\"#102030\""
        " BarLocation=\"Nowhere\" FloorStyle=\"Odd\" ShadeStyle=\"Odd\"/>\n"
        "   <View Index=\"4\"/><View Index=\"-1\"/><View Index=\"x\"/><Foo/>\n  </Viewports>\n"
        "  <PaneGroup Location=\"Right\" Column=\"0\" Index=\"1\" ColumnDimension=\"-1\"><Pane Class=\"KyNoPane\"/>"
        "</PaneGroup>\n"
        "  <PaneGroup Left=\"300\" Top=\"200\" Width=\"360\" Height=\"420\"/>\n"
        "  <PaneGroup AutoHide=\"true\" Location=\"Bottom\" Width=\"0\"/>\n"
        "  <ToolBar Name=\"Main\" Location=\"Top\" Index=\"0\"/>\n"
        "  <Actions><Separator/><Action Class=\"KyNewAction\"/><CustomAction Name=\"Custom0\"/><Bad/></Actions>\n"
        "  <Foo/>\n </Layout>\n <Layout Label=\"Two\"/>\n</KavStudioLayout>\n",
        "<KavStudioLayout><Layout Label=\"\"><Viewports ViewportLayout=\"Foo\" Ratio0=\"1e999\"/>"
        "<PaneGroup Location=\"Left\" Column=\"99999999999\" Index=\"-5\"/></Layout></KavStudioLayout>",
        "<KavStudioLayout><Layout Label=\"Cut\"><Viewports><View Index=\"1\" Camera=\"",
        "<Other><Layout Label=\"Not read\"/></Other>",
    };
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(folder + QStringLiteral("/seed_%1.ksx").arg(n++));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
    // And the basic layout that the program ships, which every first start reads.
    if (const char* shipped = std::getenv("KY_FUZZ_SHIPPED_LAYOUT"))
        QFile::copy(QString::fromLocal8Bit(shipped), folder + QStringLiteral("/shipped_basic.ksx"));
}

// What a pane manager without a window writes after reading the file; empty when it read nothing.
QByteArray kyFuzzReadAndWrite(const QString& in, const QString& out)
{
    auto panes = std::make_unique<KyPaneMgr>(nullptr);
    if (panes->restoreLayout(in) != 0 || panes->getNumLayouts() == 0)
        return QByteArray();
    if (panes->saveLayout(out) != 0)
        std::abort();
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Font configuration keeps its caches to the end of the process by design; they are not this
// reader's to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    kyFuzzInput = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("ksx"));
    // Kept to the end of the process: the activity bar measures its tabs, and the toolkit's font
    // caches that fills are not all freed by the application's destructor, which the leak check
    // at exit then reports.
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!kyFuzzWriteInput(kyFuzzInput, data, size))
        return 0;
    const QString first = kyFuzzInput + QStringLiteral(".first");
    const QString second = kyFuzzInput + QStringLiteral(".second");
    const QByteArray written = kyFuzzReadAndWrite(kyFuzzInput, first);
    if (written.isEmpty())
        return 0;
    if (kyFuzzReadAndWrite(first, second) != written)
        std::abort();
    return 0;
}
