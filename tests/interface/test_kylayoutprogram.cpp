// The interface layouts over runs of the KavStudio program: the shipped basic layout of a first
// start, and the session layout written at the close of one run and read at the start of the next.
// Each case runs the program on an X server of its own.
#include "kylayoutfacts.h"
#include "kyprivatexserver.h"
#include "kyscreenreport.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/prctl.h>

#include "kytreepaths.h"

namespace {

const QStringList kyLayoutRunEnvironment{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KY_MESSAGE_ANSWERS=")};

// A program home with the shipped basic layout, as an installation has it.
QString kyHomeWithBasicLayout(const QString& name)
{
    const QString home = KyTestHome::makeProgramHome(name);
    const QString basic = QStringLiteral("/resources/layouts/basic.ksx");
    EXPECT_TRUE(QDir().mkpath(home + QStringLiteral("/resources/layouts")));
    EXPECT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + basic, home + basic));
    return home;
}

bool kyAddPlugin(const QString& home, const QString& from)
{
    return KyTestHome::copyFile(from, home + QStringLiteral("/plugins/") + QFileInfo(from).fileName());
}

// Script lines for both runs: "places" gives, for every group that shows panes, its panes' classes
// and where it is: docked and its edge, auto-hidden and its bar's edge, or floating and its place.
const char* const kyPlacesScript = R"(var panes = MainWindow.getPaneMgr();
var classOf = function(object) { return String(object).split("(")[0]; };
var places = function() {
    var text = [];
    var groups = panes.getPaneGroupList();
    for (var i = 0; i < groups.length; ++i) {
        var group = groups[i];
        var n = group.getNumShownPanes();
        if (n == 0)
            continue;
        var names = [];
        for (var j = 0; j < n; ++j)
            names.push(classOf(group.getPane(j)));
        var where;
        if (group.isAutoHideOn())
            where = "autohide " + group.getAHBar().getLocation();
        else if (group.isDocked())
            where = "docked " + group.getArea().getLocation();
        else
            where = "floating " + group.x + " " + group.y;
        text.push(names.join(",") + " " + where);
    }
    return "places: " + text.join("; ");
};
// A pane's group floats with its top-left at (x, y): a torn-off group lands off the point by the
// drag offset of the group the pane was in, if any, so the pane is torn off twice to learn it.
var floatAt = function(pane, x, y) {
    panes.tearOffPane(pane, 0, 0);
    panes.tearOffPane(pane, 0, 0);
    var group = panes.findPane(pane).getPaneGroup();
    panes.tearOffPane(pane, x - group.x, y - group.y);
};
)";

// The last line of the log that begins so: the log of a home holds every run.
QString kyLogLine(const QString& log, const QString& start)
{
    QString found;
    for (const QString& line : KyTestProgram::lines(log)) {
        if (line.startsWith(start))
            found = line;
    }
    return found;
}

// "place <class> <group> <where> <edge>" lines of the report, by class.
QHash<QString, QStringList> kyReportPlaces(const QString& text)
{
    QHash<QString, QStringList> places;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 5 && parts.at(0) == QLatin1String("place"))
            places.insert(parts.at(1), parts.mid(2));
    }
    return places;
}

// How many distinct colours a rectangle of the picture holds: a pane that drew shows more than
// its background.
int kyColours(const QImage& image, const QRect& rect)
{
    QSet<QRgb> colours;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            colours.insert(image.pixel(x, y) & 0xffffff);
    return int(colours.size());
}

// A run of the home's program whose RunOnce script is the places script and then the lines given.
KyProgramRun kyRunWithScript(const QString& home, const QByteArray& lines)
{
    if (!KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/places.ks"), QByteArray(kyPlacesScript) + lines))
        return KyProgramRun();
    const KyProgramRun run = KyTestProgram::run(home, {}, kyLayoutRunEnvironment, 90000);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return run;
}

} // namespace

TEST(KavStudioLayouts, AFirstStartShowsTheShippedBasicLayout)
{
    KyPrivateXServer server;
    ASSERT_TRUE(server.start());
    // A window manager, as on a desktop: the main window starts maximised.
    QProcess manager;
    manager.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    manager.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(manager.waitForStarted(10000));
    QThread::msleep(1000);
    const QString home = kyHomeWithBasicLayout(QStringLiteral("firststart"));
    ASSERT_FALSE(QFileInfo::exists(home + QStringLiteral("/resources/layouts/user.ksx")));
    ASSERT_TRUE(kyAddPlugin(home, KyTestHome::buildHome() + QStringLiteral("/plugins/kycomponents.so")));
    ASSERT_TRUE(kyAddPlugin(home, QString::fromUtf8(KY_SCREEN_TEST_PLUGIN)));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/first.ks"),
                                      QByteArray(kyPlacesScript) +
                                          "App.starting.connect(function() {\n"
                                          "    var active = panes.getActiveLayout();\n"
                                          "    App.log('active ' + (active ? active.label : 'none') + ' of ' + panes.getNumLayouts());\n"
                                          "    App.log('bars ' + panes.findToolBar('Main').visible + ' ' + panes.findToolBar('Tools').visible);\n"
                                          "    App.log('tool ' + classOf(MainWindow.getViewportMgr().getActiveTool()));\n"
                                          "    App.log(places());\n"
                                          "    panes.findPane('KyScreenTestPane').scheduleReport();\n"
                                          "});\n"));
    const std::unique_ptr<QProcess> program = KyTestProgram::start(home, {}, kyLayoutRunEnvironment);
    ASSERT_TRUE(program);
    const QString report = home + QStringLiteral("/temp/screen.txt");
    ASSERT_TRUE(KyScreenReport::waitUntil(
        [&]() {
            KyTestProgram::idle(*program, 100);
            return KyTestHome::readFile(report).endsWith("done\n") || program->state() != QProcess::Running;
        },
        90000));
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(KyTestHome::readFile(report));

    const QString shot = QDir(QString::fromUtf8(KY_ARTIFACTS_DIR)).filePath(QStringLiteral("first-start.png"));
    QDir().mkpath(QString::fromUtf8(KY_ARTIFACTS_DIR));
    QFile::remove(shot);
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
    ASSERT_TRUE(import.waitForFinished(30000));
    const QImage screen(shot);
    ASSERT_EQ(screen.size(), QSize(1280, 1024));

    // The program empties its temp folder when it ends.
    const QImage own(home + QStringLiteral("/temp/view.png"));
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_EQ(program->exitCode(), 0);
    const QString log = QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt")));
    EXPECT_TRUE(KyTestProgram::lines(log).contains(QStringLiteral("active Basic of 1"))) << log.right(2000).toStdString();
    EXPECT_TRUE(KyTestProgram::lines(log).contains(QStringLiteral("bars true true")));
    EXPECT_TRUE(KyTestProgram::lines(log).contains(QStringLiteral("tool KyPickTool")));

    // Content and Scene are tabs of one group docked on the left, Parameters on the right and the
    // time line at the bottom (edges: bottom 1, left 2, right 3).
    const QHash<QString, QStringList> places = kyReportPlaces(text);
    ASSERT_TRUE(places.contains(QStringLiteral("KyLibraryPane"))) << text.toStdString();
    EXPECT_EQ(places.value(QStringLiteral("KyLibraryPane")).mid(1), (QStringList{QStringLiteral("docked"), QStringLiteral("2")}));
    EXPECT_EQ(places.value(QStringLiteral("KyHierarchyPane")), places.value(QStringLiteral("KyLibraryPane")));
    EXPECT_EQ(places.value(QStringLiteral("KyPropertiesPane")).mid(1), (QStringList{QStringLiteral("docked"), QStringLiteral("3")}));
    EXPECT_EQ(places.value(QStringLiteral("KyTimePane")).mid(1), (QStringList{QStringLiteral("docked"), QStringLiteral("1")}));
    EXPECT_FALSE(places.contains(QStringLiteral("KyScreenTestPane")));

    // On the screen: the view between the panes on both sides, the time line below all three.
    const QHash<QString, QRect> rects = KyScreenReport::readRects(text);
    for (const char* name : {"view", "pane:KyLibraryPane", "pane:KyPropertiesPane", "pane:KyTimePane"})
        ASSERT_TRUE(rects.contains(QLatin1String(name))) << name << "\n" << text.toStdString();
    EXPECT_FALSE(rects.contains(QStringLiteral("pane:KyHierarchyPane"))) << "the Scene tab waits behind Content";
    const QRect view = rects.value(QStringLiteral("view"));
    const QRect content = rects.value(QStringLiteral("pane:KyLibraryPane"));
    const QRect parameters = rects.value(QStringLiteral("pane:KyPropertiesPane"));
    const QRect timeline = rects.value(QStringLiteral("pane:KyTimePane"));
    EXPECT_LT(content.right(), view.left());
    EXPECT_GT(parameters.left(), view.right());
    EXPECT_GT(timeline.top(), view.bottom());
    EXPECT_GT(timeline.top(), content.bottom());
    EXPECT_GT(timeline.top(), parameters.bottom());
    for (const QRect& side : {content, parameters}) {
        EXPECT_LT(side.top(), view.center().y());
        EXPECT_GT(side.bottom(), view.center().y());
        EXPECT_GE(side.width(), 150);
    }
    EXPECT_GT(timeline.width(), view.width());
    EXPECT_GE(view.width(), 400);
    EXPECT_GE(view.height(), 300);
    for (const QRect& r : {view, content, parameters, timeline})
        EXPECT_TRUE(screen.rect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();

    // The picture agrees: the view's own picture stands where the view is, and each pane drew.
    ASSERT_EQ(own.size(), view.size());
    int compared = 0;
    int equal = 0;
    for (int y = view.height() / 4; y < view.height() * 3 / 4; ++y) {
        for (int x = view.width() / 4; x < view.width() * 3 / 4; ++x) {
            const QColor a(screen.pixel(view.topLeft() + QPoint(x, y))), b(own.pixel(x, y));
            ++compared;
            equal += qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
        }
    }
    EXPECT_GE(equal * 100.0 / compared, 95.0) << equal << " of " << compared;
    for (const QRect& pane : {content, parameters, timeline})
        EXPECT_GE(kyColours(screen, pane), 3) << pane.x() << "," << pane.y();

    // The close wrote the session file, which the next start reads.
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/resources/layouts/user.ksx")));
    manager.terminate();
    manager.waitForFinished(10000);
}

TEST(KavStudioLayouts, TheGroupsComeBackInTheNextRunWhereTheyWereLeft)
{
    KyPrivateXServer server;
    ASSERT_TRUE(server.start());
    const QString home = kyHomeWithBasicLayout(QStringLiteral("tworuns"));
    const QString session = home + QStringLiteral("/resources/layouts/user.ksx");

    // The first run: two panes together docked on the right, a third floating at (300, 200), a
    // fourth folded into the bottom bar; the close memorises it into the active layout.
    const KyProgramRun first = kyRunWithScript(home, "App.starting.connect(function() {\n"
                                                   "    var content = panes.findPane('KyLibraryPane');\n"
                                                   "    var scene = panes.findPane('KyHierarchyPane');\n"
                                                   "    scene.moveToGroup(content.getPaneGroup());\n"
                                                   "    panes.movePaneGroup(content.getPaneGroup(), 3);\n"
                                                   "    floatAt('KyTimePane', 300, 200);\n"
                                                   "    panes.showPane('KyCameraPane');\n"
                                                   "    panes.findPane('KyCameraPane').getPaneGroup().dockAndDoAutoHide(1);\n"
                                                   "    App.log(places());\n"
                                                   "    MainWindow.close();\n"
                                                   "    App.quit();\n"
                                                   "});\n");
    const QString left = kyLogLine(first.log, QStringLiteral("places: "));
    QStringList groupPlaces = left.mid(QStringLiteral("places: ").size()).split(QStringLiteral("; "));
    groupPlaces.sort();
    EXPECT_EQ(groupPlaces, (QStringList{QStringLiteral("KyCameraPane autohide 1"),
                                        QStringLiteral("KyLibraryPane,KyHierarchyPane docked 3"),
                                        QStringLiteral("KyTimePane floating 300 200")}))
        << first.log.right(3000).toStdString();

    const QString groups = kyPythonLayoutFacts(session);
    EXPECT_TRUE(groups.contains(QStringLiteral("group no|Right|||KyLibraryPane,KyHierarchyPane\n"))) << groups.toStdString();
    EXPECT_TRUE(groups.contains(QStringLiteral("group no|Undocked|300|200|KyTimePane\n"))) << groups.toStdString();
    EXPECT_TRUE(groups.contains(QStringLiteral("group yes|Bottom|||KyCameraPane\n"))) << groups.toStdString();

    // The second run reads the session file once the start-up scripts have run.
    const KyProgramRun second = kyRunWithScript(home, "App.log('before the start ' + panes.getNumLayouts());\n"
                                                      "App.starting.connect(function() {\n"
                                                      "    App.log(places());\n"
                                                      "    MainWindow.close();\n"
                                                      "    App.quit();\n"
                                                      "});\n");
    EXPECT_TRUE(KyTestProgram::lines(second.log).contains(QStringLiteral("before the start 0")));
    EXPECT_EQ(kyLogLine(second.log, QStringLiteral("places: ")), left) << second.log.right(3000).toStdString();
}

TEST(KavStudioLayouts, TwoLayoutsAScriptMakesAreWrittenInTheLayoutFormat)
{
    KyPrivateXServer server;
    ASSERT_TRUE(server.start());
    // No layout to start from: the script's first layout is the first one there is.
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("scriptlayouts"));
    const QString out = home + QStringLiteral("/temp-layouts/two.ksx");
    const QString again = home + QStringLiteral("/temp-layouts/again.ksx");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(out).absolutePath()));
    const QByteArray script =
        "App.starting.connect(function() {\n"
        "    var views = MainWindow.getViewportMgr();\n"
        "    panes.createLayout('Posing', 'Pose the figures');\n"
        "    panes.showPane('KyHierarchyPane');\n"
        "    panes.movePaneGroup(panes.findPane('KyHierarchyPane').getPaneGroup(), 4);\n"
        "    floatAt('KyTimePane', 300, 200);\n"
        "    panes.showPane('KyCameraPane');\n"
        "    panes.findPane('KyCameraPane').getPaneGroup().dockAndDoAutoHide(0);\n"
        "    panes.findToolBar('Main').show();\n"
        "    views.setLayout(12);\n"
        "    panes.createLayout('Rendering', 'Render the scene');\n"
        "    panes.setActiveLayout(1);\n"
        "    panes.showPane('KyLibraryPane');\n"
        "    panes.movePaneGroup(panes.findPane('KyLibraryPane').getPaneGroup(), 3);\n"
        "    panes.findToolBar('Tools').show();\n"
        "    App.log('saved ' + panes.saveLayout(" + KyApp::scriptLiteral(out).toUtf8() + "));\n"
        "    App.log('read ' + panes.restoreLayout(" + KyApp::scriptLiteral(out).toUtf8() + ") + ' ' + panes.getNumLayouts());\n"
        "    App.log('saved again ' + panes.saveLayout(" + KyApp::scriptLiteral(again).toUtf8() + "));\n"
        "    MainWindow.close();\n"
        "    App.quit();\n"
        "});\n";
    const KyProgramRun run = kyRunWithScript(home, script);
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("saved 0"))) << run.log.right(3000).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("read 0 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("saved again 0")));

    const QString facts = kyPythonLayoutFacts(out, again);
    EXPECT_TRUE(facts.contains(QStringLiteral("decl False\n"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("root KavStudioLayout 1.0.0.0\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("children ActivityBar,ActiveLayout,AlwaysOnTop,Layout,Layout\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("view Index,Camera,MinimizeBar,ShowViewBar,ShowNavBar,ShowAxes,"
                                              "DockToolbar,ShowAspect,BarLocation,FloorStyle,ShadeStyle,BGColor\n")));
    // Both start from the window as it was, with the views' own ratios.
    EXPECT_TRUE(facts.contains(QStringLiteral("ratios 0.333\nratios 0.333\n"))) << facts.toStdString();
    // The first layout: docked at the bottom, floating at (300, 200) and folded into the top bar;
    // the second: docked on the right.
    EXPECT_TRUE(facts.contains(QStringLiteral("group no|Bottom|||KyHierarchyPane\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("group no|Undocked|300|200|KyTimePane\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("group yes|Top|||KyCameraPane\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("group no|Right|||KyLibraryPane\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("equal True\n")));
    EXPECT_TRUE(kyXmllintPasses(out));
    const QString text = QString::fromUtf8(KyTestHome::readFile(out));
    EXPECT_TRUE(text.contains(QStringLiteral("<ViewportLayout>Quad</ViewportLayout>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<ToolBar Name=\"Main\" Index=\"0\" Location=\"Top\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ActiveLayout Name=\"Rendering\"/>")));
}

TEST(KavStudioLayouts, ASessionLayoutAStartUpScriptSetsIsReadAtOnceAndAgainAtTheStart)
{
    KyPrivateXServer server;
    ASSERT_TRUE(server.start());
    const QString home = kyHomeWithBasicLayout(QStringLiteral("sessionpath"));
    const QString mine = home + QStringLiteral("/mine.ksx");
    ASSERT_TRUE(KyTestHome::writeFile(mine, "<KavStudioLayout Version=\"1.0.0.0\"><Layout Label=\"Mine\"/></KavStudioLayout>\n"));
    const KyProgramRun run = kyRunWithScript(
        home, "App.log('set ' + panes.setSessionLayout(" + KyApp::scriptLiteral(mine).toUtf8() + ") + ' ' +\n"
              "        panes.getActiveLayout().label);\n"
              "panes.removeAllLayouts();\n"
              "App.starting.connect(function() {\n"
              "    App.log('at the start ' + panes.getActiveLayout().label + ' of ' + panes.getNumLayouts());\n"
              "    panes.getActiveLayout().label = 'Renamed';\n"
              "    MainWindow.close();\n"
              "    App.quit();\n"
              "});\n");
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("set 0 Mine"))) << run.log.right(3000).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("at the start Mine of 1")));
    // The close writes the layouts to that path, and the session file of the home is not made.
    EXPECT_TRUE(KyTestHome::readFile(mine).contains("<Layout Label=\"Renamed\">"));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/resources/layouts/user.ksx")));
}
