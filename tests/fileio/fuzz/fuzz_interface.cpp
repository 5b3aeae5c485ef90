// Fuzz target of the interface file's reader: each input is read into a fresh action manager with
// a pane manager, as a copied-in file would be at start-up. Besides the sanitizers' findings, an
// input fails when what the manager writes after reading it reads back into a manager that then
// writes other bytes: everything the reader keeps must survive its own writer unchanged; and when
// the check that reads a file without loading it answers otherwise than the reader.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: every section, element
// and attribute of the format, bad entries, an older main menu, and a file broken half way.
#include "actions/kyactionmgr.h"
#include "interface/kypanemgr.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include "kyfuzzstart.h"

#include <cstdlib>
#include <memory>

namespace {

QString kyFuzzInput;

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray seeds[] = {
        "<KavStudioActionMgr Version=\"1.2.0.0\">\n"
        " <ActionList><Action Class=\"KyGone\" Accel=\"Ctrl+K\" Icon=\"a.png\"/><Action/><Bad/></ActionList>\n"
        " <CustomActionList><CustomAction Name=\"Custom0\" File=\"a.ks\" Accel=\"Ctrl+K\" Icon=\"\" Text=\"A\""
        " Description=\"D\"/><CustomAction Name=\"Custom1\" Script=\"App.log(1);\" Accel=\"\" Text=\"B\"/>"
        "<CustomAction/><CustomAction Name=\"Custom0\"/><Other/></CustomActionList>\n"
        " <MainMenu Version=\"3\" Type=\"Custom\"><Action Class=\"KyNewAction\"/><Separator/>"
        "<CustomAction Name=\"Custom0\"/><SubMenu Label=\"&amp;Edit\" Type=\"Custom\"><Separator/>"
        "<SubMenu Label=\"Deep\" Type=\"Custom\"/></SubMenu><SubMenu Label=\"&amp;Tabs\" Type=\"Pane\"/></MainMenu>\n"
        " <ApplicationToolBars><ToolBar Name=\"Main\" Enabled=\"On\"><Action Class=\"KyOpenAction\"/><Separator/>"
        "<CustomAction Name=\"Custom1\"/></ToolBar><ToolBar Name=\"Shut\"/><ToolBar/></ApplicationToolBars>\n"
        " <PaneMenus><PaneMenu Class=\"KyShaderPane\" Version=\"3\" Type=\"Custom\"><Separator/></PaneMenu></PaneMenus>\n"
        " <ViewToolMenus><ToolMenu Class=\"KyPickTool\" Version=\"0\" Type=\"Custom\"/></ViewToolMenus>\n"
        " <ViewAccelerators><OrbitCameraAccel Accel=\"Ctrl+Alt+RightMB\"/><PanCameraAccel Accel=\"Shift\"/>"
        "<Nothing Accel=\"LeftMB\"/></ViewAccelerators>\n <Stray/>\n</KavStudioActionMgr>\n",
        QByteArray("<KavStudioActionMgr><MainMenu Version=\"2\"><Separator/></MainMenu><ApplicationToolBars>"
                   "<ToolBar Name=\"Mine\" Enabled=\"On\"/></ApplicationToolBars></KavStudioActionMgr>\n") + '\0',
        "<KavStudioActionMgr><MainMenu><Action Class=\"KyNewAction\"/></MainMenu><CustomActionList>"
        "<CustomAction Name=\"Custom4\" Accel=\"Ctrl+Shift+Alt+Meta+F35\"/></Custom",
        "<Other><MainMenu Version=\"3\"/></Other>",
    };
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(folder + QStringLiteral("/seed_%1.ksx").arg(n++));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
}

// A manager over a window and pane manager of its own, as the main window makes them.
struct KyFuzzInterface
{
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    KyPaneMgr* panes = new KyPaneMgr(nullptr);
    KyActionMgr* mgr = nullptr;

    KyFuzzInterface()
    {
        panes->setParent(window.get());
        mgr = new KyActionMgr(window.get(), panes);
        window->setMenuBar(mgr);
    }
    ~KyFuzzInterface() { panes->removeAllToolBars(); }

    // What the manager writes after reading the file; empty when it refused the file.
    QByteArray readAndWrite(const QString& in, const QString& out)
    {
        if (!mgr->loadInterfaceFile(in))
            return QByteArray();
        QCoreApplication::processEvents();
        if (!mgr->saveInterfaceFile(out))
            std::abort();
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    kyFuzzInput = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("ksx"));
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!kyFuzzWriteInput(kyFuzzInput, data, size))
        return 0;
    const QString first = kyFuzzInput + QStringLiteral(".first");
    const QString second = kyFuzzInput + QStringLiteral(".second");
    QByteArray written;
    {
        KyFuzzInterface interface;
        written = interface.readAndWrite(kyFuzzInput, first);
    }
    // The check made before anything is removed for a file (an import, a Cancel's snapshot) must
    // answer as the reader does.
    if (KyActionMgr::isInterfaceFile(kyFuzzInput) == written.isEmpty())
        std::abort();
    if (written.isEmpty())
        return 0;
    KyFuzzInterface again;
    if (again.readAndWrite(first, second) != written)
        std::abort();
    return 0;
}
