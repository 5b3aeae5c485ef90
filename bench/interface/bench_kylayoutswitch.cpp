// Switching between two interface layouts of 30 panes in 10 groups over three dock areas, with
// real pane widgets, against Qt's own dock framework restoring the same arrangements of 30 dock
// widgets (QMainWindow::restoreState), measured in the same run; and reading a layout file of ten
// layouts (the restore road without the switch) against QDomDocument parsing the same file.
// Targets: a switch within 3 times its peer and under 150 ms on two cores, each dock column laid
// out once per switch (the refresh events per column are printed); the read within 2 times.
#include "kybenchapp.h"
#include "kybenchpeers.h"

#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "interface/kydockarea.h"
#include "interface/kydockareacolumn.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "interface/kyprivaterefreshevent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>
#include <QtXml/QDomDocument>

#include <memory>
#include <vector>

namespace {

// The loops below put a literal three panes in each group, so this must stay three times
// kyBenchGroups. It must also match the number of KyBenchPane classes and factories, because the
// layout text names the panes by number and the peer indexes its docks up to this count.
constexpr int kyBenchPanes = 30;
constexpr int kyBenchGroups = 10;

// A pane as the real ones are: a caption and a list of rows.
class KyBenchLayoutPane : public KyPane
{
public:
    KyBenchLayoutPane() : KyPane(QStringLiteral("Bench"))
    {
        // The layout and both child widgets are parented to the pane, which deletes them with
        // itself.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Selected Item: <None>"), this));
        auto* list = new QListWidget(this);
        for (int i = 0; i < 20; ++i)
            list->addItem(QStringLiteral("Row %1").arg(i));
        layout->addWidget(list);
    }
};

// The panes are separate classes, not instances of one, because a layout record names a pane only
// by its class. Q_OBJECT gives each its own class name for that lookup.
class KyBenchPane0 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane1 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane2 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane3 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane4 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane5 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane6 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane7 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane8 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane9 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane10 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane11 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane12 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane13 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane14 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane15 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane16 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane17 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane18 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane19 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane20 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane21 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane22 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane23 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane24 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane25 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane26 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane27 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane28 : public KyBenchLayoutPane
{
    Q_OBJECT
};
class KyBenchPane29 : public KyBenchLayoutPane
{
    Q_OBJECT
};

// The last GUID byte is n + 1, so the ids run from 1 for pane 0 to 30 for pane 29 and none repeat.
// A further pane needs its own class, its own line here and a new n.
#define KY_BENCH_PANE_FACTORY(n)                                                                      \
    const KyTClassFactory<KyBenchPane##n> kyBenchPaneFactory##n(                                      \
        KyGUID(0x6b794245, 0x0079, 0x0079, 0x8a, 0x11, 0x42, 0x77, 0x20, 0x00, 0x00, (n) + 1))
KY_BENCH_PANE_FACTORY(0);
KY_BENCH_PANE_FACTORY(1);
KY_BENCH_PANE_FACTORY(2);
KY_BENCH_PANE_FACTORY(3);
KY_BENCH_PANE_FACTORY(4);
KY_BENCH_PANE_FACTORY(5);
KY_BENCH_PANE_FACTORY(6);
KY_BENCH_PANE_FACTORY(7);
KY_BENCH_PANE_FACTORY(8);
KY_BENCH_PANE_FACTORY(9);
KY_BENCH_PANE_FACTORY(10);
KY_BENCH_PANE_FACTORY(11);
KY_BENCH_PANE_FACTORY(12);
KY_BENCH_PANE_FACTORY(13);
KY_BENCH_PANE_FACTORY(14);
KY_BENCH_PANE_FACTORY(15);
KY_BENCH_PANE_FACTORY(16);
KY_BENCH_PANE_FACTORY(17);
KY_BENCH_PANE_FACTORY(18);
KY_BENCH_PANE_FACTORY(19);
KY_BENCH_PANE_FACTORY(20);
KY_BENCH_PANE_FACTORY(21);
KY_BENCH_PANE_FACTORY(22);
KY_BENCH_PANE_FACTORY(23);
KY_BENCH_PANE_FACTORY(24);
KY_BENCH_PANE_FACTORY(25);
KY_BENCH_PANE_FACTORY(26);
KY_BENCH_PANE_FACTORY(27);
KY_BENCH_PANE_FACTORY(28);
KY_BENCH_PANE_FACTORY(29);

// A layout's record of the ten groups: group g holds the panes 3g to 3g+2, the first current; in
// arrangement 0 the groups stand left, right and bottom in turn, in arrangement 1 each moves on
// one edge and takes the next three panes.
QString kyBenchLayout(const QString& label, int arrangement)
{
    // Same order as the areas array in kyBenchMakePeer. The two must change together, or the peer
    // would no longer show the same arrangements.
    static const char* const edges[] = {"Left", "Right", "Bottom"};
    QString text = QStringLiteral(" <Layout Label=\"%1\">\n  <ViewTool>KyPickTool</ViewTool>\n").arg(label);
    for (int g = 0; g < kyBenchGroups; ++g) {
        // Groups that share an edge are three apart, so g / 3 numbers them without gaps or
        // clashes. Group 4 in arrangement 0 is Right, index 1; in arrangement 1 it is Bottom,
        // still index 1. With ten groups one edge gets four and the others three: Left in
        // arrangement 0, Right in arrangement 1.
        const int edge = (g + arrangement) % 3;
        const int index = g / 3;
        text += QStringLiteral("  <PaneGroup AutoHidden=\"no\" Location=\"%1\" Column=\"0\" Index=\"%2\" PreferredDepth=\"%3\" "
                               "MinimizeColumn=\"no\" PreferredLength=\"150\">\n")
                    .arg(QLatin1String(edges[edge]))
                    .arg(index)
                    .arg(edge == 2 ? 150 : 220);
        for (int p = 0; p < 3; ++p) {
            // The modulo wraps the last group round to the first panes: in arrangement 1, group 9
            // holds (27 + 0 + 3) % 30 = 0, then 1 and 2. Each pane thus appears exactly once in
            // either arrangement.
            const int pane = (3 * g + p + 3 * arrangement) % kyBenchPanes;
            text += QStringLiteral("   <Pane Class=\"KyBenchPane%1\" Current=\"%2\"/>\n").arg(pane).arg(p == 0 ? "yes" : "no");
        }
        text += QStringLiteral("  </PaneGroup>\n");
    }
    return text + QStringLiteral("  <ToolBar Name=\"Main\" Index=\"0\" Location=\"Top\"/>\n </Layout>\n");
}

QString kyBenchLayoutFile(int layouts)
{
    // The active layout named here must be one of those written below; L0 exists for any count of
    // at least one.
    QString text = QStringLiteral("<KavStudioLayout Version=\"1.0.0.0\">\n <ActivityBar Enabled=\"On\"/>\n"
                                  " <ActiveLayout Name=\"L0\"/>\n <AlwaysOnTop On=\"no\"/>\n");
    // Even layouts use arrangement 0 and odd ones arrangement 1, so a file of two layouts holds
    // one of each and a switch between them moves every group to another edge.
    for (int i = 0; i < layouts; ++i)
        text += kyBenchLayout(QStringLiteral("L%1").arg(i), i % 2);
    return text + QStringLiteral("</KavStudioLayout>\n");
}

// Counts the relayout events that reach dock columns.
class KyBenchColumnRefreshes : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees events for other objects too, so the
        // receiver's class is checked as well as the event type.
        if (event->type() == QEvent::Type(KyPrivateRefreshEvent::Type) && qobject_cast<KyDockAreaColumn*>(watched))
            ++count;
        // False lets the event go on to its receiver; true would swallow the relayouts being
        // counted and change what is measured.
        return false;
    }
};

struct KyBenchLayouts
{
    // Borrowed from the application and not deleted here, unlike the peer window, which this
    // struct owns.
    KyMainWindow* window = nullptr;
    QTemporaryDir folder;
    // The path of the file in the folder above, not its text; the file lasts only as long as the
    // folder object.
    QString tenLayouts;
    // The peer: the same thirty panes as dock widgets in ten tab groups, and its two states.
    std::unique_ptr<QMainWindow> peer;
    // Indexed by arrangement, 0 or 1.
    QByteArray peerStates[2];
};

// Hands the setup to the benchmark functions, which receive only their State. It is set in main
// just for the time the benchmarks run, and they use it without a null check.
KyBenchLayouts* kyBench = nullptr;

int kyBenchColumns(KyMainWindow* window)
{
    int columns = 0;
    for (KyDockArea* area : {window->getLeftDockArea(), window->getRightDockArea(), window->getBottomDockArea()})
        columns += area->getNumColumns();
    return columns;
}

void BM_LayoutSwitch(benchmark::State& state)
{
    KyPaneMgr* panes = kyBench->window->getPaneMgr();
    KyBenchColumnRefreshes refreshes;
    qApp->installEventFilter(&refreshes);
    int switches = 0;
    for (auto _ : state) {
        // One minus the index flips between 0 and 1, which relies on main having loaded exactly
        // two layouts.
        panes->setActiveLayout(1 - panes->getActiveLayoutIndex());
        ++switches;
    }
    qApp->removeEventFilter(&refreshes);
    const int columns = kyBenchColumns(kyBench->window);
    // Average relayouts of one column in one switch: 60 events over 10 switches and 3 columns give
    // 2.0. The columns are counted once, after the last switch, and a count of zero reports 0.0
    // instead of dividing by it.
    state.counters["refreshes_per_column"] = columns ? double(refreshes.count) / switches / columns : 0.0;
    if (panes->getActiveLayoutIndex() < 0)
        state.SkipWithError("no layout active");
}

void BM_DockWidgetsRestoreState(benchmark::State& state)
{
    int which = 0;
    for (auto _ : state) {
        // Flipping before each restore gives 1, 0, 1 and so on, so successive iterations restore
        // different arrangements.
        which = 1 - which;
        if (!kyBench->peer->restoreState(kyBench->peerStates[which]))
            state.SkipWithError("the state was not restored");
        // Inside the timed loop, so that layout work Qt has posted for later is charged to the
        // restore that caused it.
        QCoreApplication::processEvents();
    }
}

void BM_ReadTenLayouts(benchmark::State& state)
{
    for (auto _ : state) {
        // No window: the file is read and its layouts made, and nothing is applied.
        KyPaneMgr reader(nullptr);
        // The layout count is checked besides the return code, so a file read only in part can't
        // pass as a fast read.
        if (reader.restoreLayout(kyBench->tenLayouts) != 0 || reader.getNumLayouts() != 10)
            state.SkipWithError("the file was not read");
    }
}

void BM_ParseTenLayouts(benchmark::State& state)
{
    for (auto _ : state) {
        // Opening and reading the file are timed along with the parse, since the reader it is
        // compared with also starts from a path.
        QFile file(kyBench->tenLayouts);
        QDomDocument doc;
        if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
            state.SkipWithError("the file was not parsed");
        // Keeps the compiler from treating the parsed document as unused.
        benchmark::DoNotOptimize(doc);
    }
}

// The function names are also the names by which main pairs the benchmarks, so a rename must be
// made in both places.
BENCHMARK(BM_LayoutSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DockWidgetsRestoreState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTenLayouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseTenLayouts)->Unit(benchmark::kMicrosecond);

// Qt's own docks in the same arrangements: ten groups of three tabified dock widgets.
void kyBenchMakePeer(KyBenchLayouts& bench)
{
    bench.peer = std::make_unique<QMainWindow>();
    bench.peer->setCentralWidget(new QWidget);
    // Takes the size of the real window, so that both sides lay out the same area; bench.window
    // must be set before this call.
    bench.peer->resize(bench.window->size());
    std::vector<QDockWidget*> docks;
    const QList<const KyClassFactory*>& classes = KyPaneMgr::getClasses();
    for (const KyClassFactory* factory : classes) {
        // The list may hold other pane classes, so the bench ones are picked by name prefix. Docks
        // are numbered in the order the list gives them, which need not be the pane number; the
        // shape of the arrangement depends only on the position.
        if (QByteArray(factory->className()).startsWith("KyBenchPane")) {
            auto* dock = new QDockWidget(QLatin1String(factory->className()), bench.peer.get());
            // saveState and restoreState identify docks by object name, so each needs a unique
            // one.
            dock->setObjectName(QLatin1String(factory->className()));
            dock->setWidget(qobject_cast<QWidget*>(factory->createInstance()));
            docks.push_back(dock);
        }
    }
    static const Qt::DockWidgetArea areas[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea};
    bench.peer->show();
    for (int arrangement = 0; arrangement < 2; ++arrangement) {
        for (int g = 0; g < kyBenchGroups; ++g) {
            QDockWidget* first = nullptr;
            for (int p = 0; p < 3; ++p) {
                // The same formula as in kyBenchLayout. at() throws if fewer than thirty bench
                // classes were found.
                QDockWidget* dock = docks.at(std::size_t((3 * g + p + 3 * arrangement) % kyBenchPanes));
                if (!first) {
                    // The group's first dock takes the place at the edge and the other two are
                    // tabbed onto it. In the second arrangement the docks already sit in the
                    // window, and these calls move them.
                    bench.peer->addDockWidget(areas[(g + arrangement) % 3], dock);
                    first = dock;
                } else {
                    bench.peer->tabifyDockWidget(first, dock);
                }
            }
        }
        // Lets the pending layout work finish before the state is saved.
        QCoreApplication::processEvents();
        bench.peerStates[arrangement] = bench.peer->saveState();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The setup runs inside the callback because it needs kyApp and its main window. A step that
    // fails returns 1 before any benchmark has run.
    return kyBenchRunInCore("bench_layoutswitch", [&]() {
        KyBenchLayouts bench;
        bench.window = kyApp->getInterface();
        if (!bench.window)
            return 1;
        KyPaneMgr* panes = bench.window->getPaneMgr();
        const QString two = bench.folder.filePath(QStringLiteral("two.ksx"));
        bench.tenLayouts = bench.folder.filePath(QStringLiteral("ten.ksx"));
        // The two-layout file is loaded into the window for the switch; the ten-layout file is
        // only read and parsed. Each QFile closes at the end of its pass, so the text is on disk
        // before restoreLayout opens it.
        for (const auto& [path, count] : {std::pair<QString, int>{two, 2}, std::pair<QString, int>{bench.tenLayouts, 10}}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(kyBenchLayoutFile(count).toUtf8()) < 0)
                return 1;
        }
        // Must come before the benchmarks, as the switch flips between these two layouts.
        if (panes->restoreLayout(two) != 0 || panes->getNumLayouts() != 2)
            return 1;
        QCoreApplication::processEvents();
        kyBenchMakePeer(bench);
        // Points at a local of this callback, so it is cleared again below before bench is
        // destroyed.
        kyBench = &bench;
        const int result = kyBenchRunWithPeers(argc, argv,
                                               {{"BM_LayoutSwitch", "BM_DockWidgetsRestoreState"},
                                                {"BM_ReadTenLayouts", "BM_ParseTenLayouts"}});
        kyBench = nullptr;
        return result;
    });
}

#include "bench_kylayoutswitch.moc"
