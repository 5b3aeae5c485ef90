// The main window's toolbars and the pane manager's lists of toolbars and layouts, in cores with
// an interface.
#include "kyapptestcore.h"
#include "kypanemgrtest.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "general/kyscriptengine.h"
#include "interface/kycurtainwgt.h"
#include "interface/kymainwindow.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"
#include "interface/kytoolbarevent.h"
#include "interface/kytoolbaritem.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>
#include <QtWidgets/QMenuBar>
#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

namespace {

QJSValue evaluateBars(const QString& code)
{
    QJSValue result = kyScriptEngine->getInterpreter()->evaluate(code);
    EXPECT_FALSE(result.isError()) << result.toString().toStdString() << " in " << code.toStdString();
    return result;
}

void runBars(const std::function<void(KyMainWindow*, KyPaneMgr*)>& body)
{
    kyRunPaneMgr(body, true);
}

// Counts the rebuild events that reach a toolbar.
class KyRebuildCounter : public QObject
{
public:
    explicit KyRebuildCounter(QObject* bar) { bar->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Type(KyToolBarEvent::Type))
            ++count;
        return false;
    }
};

QString itemsOf(const KyToolBar* bar)
{
    QStringList parts;
    for (const KyToolBarItem* item : bar->itemListIterator())
        parts << (item->type() == KyToolBarItem::Separator ? QStringLiteral("S") : item->getAction());
    return parts.join(QLatin1Char(','));
}

QDomElement barElement(QDomDocument& doc, const QString& text)
{
    EXPECT_TRUE(bool(doc.setContent(text)));
    return doc.documentElement();
}

} // namespace

TEST(KyToolBar, ARunOfInsertionsSignalsEachAndRebuildsOnce)
{
    runBars([](KyMainWindow*, KyPaneMgr* panes) {
        KyToolBar* bar = panes->createToolBar(QStringLiteral("Burst"));
        KyRebuildCounter rebuilds(bar);
        evaluateBars(QStringLiteral("var bar = MainWindow.getPaneMgr().findToolBar('Burst'); var changes = 0;"
                                    "bar.itemListChanged.connect(function() { ++changes; });"
                                    "bar.insertAction('KyNewAction'); bar.insertAction('KyNoSuchAction');"
                                    "bar.insertAction('KyOpenAction');"));
        EXPECT_EQ(evaluateBars(QStringLiteral("changes")).toInt(), 3);
        EXPECT_EQ(rebuilds.count, 0);
        QCoreApplication::sendPostedEvents(bar);
        QCoreApplication::processEvents();
        EXPECT_EQ(rebuilds.count, 1);
        // The class that no action has keeps its item and adds no button.
        EXPECT_EQ(evaluateBars(QStringLiteral("bar.getNumItems()")).toInt(), 3);
        EXPECT_EQ(bar->actions().size(), 2);
        // A later run is a new rebuild.
        evaluateBars(QStringLiteral("bar.insertSeparator(); bar.insertSeparator(0);"));
        QCoreApplication::sendPostedEvents(bar);
        EXPECT_EQ(rebuilds.count, 2);
        EXPECT_EQ(bar->actions().size(), 4);
        EXPECT_EQ(itemsOf(bar), QStringLiteral("S,KyNewAction,KyNoSuchAction,KyOpenAction,S"));
    });
}

TEST(KyToolBar, PostsNoRebuildWhileTheApplicationCloses)
{
    int rebuildsWhileClosing = -1;
    int changesWhileClosing = 0;
    runBars([&](KyMainWindow*, KyPaneMgr* panes) {
        KyToolBar* bar = panes->createToolBar(QStringLiteral("Late"));
        auto* rebuilds = new KyRebuildCounter(bar);
        rebuilds->setParent(bar);
        QObject::connect(bar, &KyToolBar::itemListChanged, [&]() { ++changesWhileClosing; });
        QObject::connect(kyApp, &KyApp::closing, bar, [bar, rebuilds, &rebuildsWhileClosing]() {
            ASSERT_TRUE(kyApp->isClosing());
            bar->insertAction(QStringLiteral("KyNewAction"));
            QCoreApplication::sendPostedEvents(bar);
            rebuildsWhileClosing = rebuilds->count;
        });
    });
    EXPECT_EQ(changesWhileClosing, 1);
    EXPECT_EQ(rebuildsWhileClosing, 0);
}

TEST(KyToolBar, InsertsAtTheIndexOrAppendsOutsideTheItems)
{
    runBars([](KyMainWindow*, KyPaneMgr* panes) {
        KyToolBar* bar = panes->createToolBar(QStringLiteral("Places"));
        evaluateBars(QStringLiteral("var bar = MainWindow.getPaneMgr().findToolBar('Places');"
                                    "bar.insertAction('A'); bar.insertAction('B');"));
        const struct {
            const char* where;
            const char* items;
        } cases[] = {
            {"bar.getNumItems()", "A,B,X"},
            {"-1", "A,B,X"},
            {"bar.getNumItems() + 1", "A,B,X"},
            {"-7", "A,B,X"},
            {"0", "X,A,B"},
            {"1", "A,X,B"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.where);
            evaluateBars(QStringLiteral("bar.clear(); bar.insertAction('A'); bar.insertAction('B');"));
            // Through insertItem with an item made here, and the same through the script's insertAction.
            auto* item = new KyToolBarItem(KyToolBarItem::Action);
            item->setAction(QStringLiteral("X"));
            const int where = evaluateBars(QString::fromLatin1(c.where)).toInt();
            QPointer<KyToolBarItem> kept(item);
            bar->insertItem(item, where);
            EXPECT_EQ(itemsOf(bar), QString::fromLatin1(c.items));
            EXPECT_EQ(bar->getItem(bar->itemListIterator().indexOf(item)), item);
            evaluateBars(QStringLiteral("bar.clear(); bar.insertAction('A'); bar.insertAction('B');"
                                        "bar.insertAction('X', %1);").arg(QString::fromLatin1(c.where)));
            EXPECT_EQ(itemsOf(bar), QString::fromLatin1(c.items));
            // Clearing deleted the item the bar had taken.
            EXPECT_TRUE(kept.isNull());
        }
        EXPECT_TRUE(evaluateBars(QStringLiteral("bar.hasItems()")).toBool());
        EXPECT_EQ(evaluateBars(QStringLiteral("bar.getItemList().map(function(i) { return i.action; }).join()")).toString(),
                  QStringLiteral("A,X,B"));
        EXPECT_TRUE(evaluateBars(QStringLiteral("bar.getItem(3) === null && bar.getItem(-1) === null")).toBool());
        evaluateBars(QStringLiteral("bar.clear()"));
        EXPECT_FALSE(evaluateBars(QStringLiteral("bar.hasItems()")).toBool());
    });
}

TEST(KyToolBar, ItemsOfTheWrongTypeWarn)
{
    runBars([](KyMainWindow*, KyPaneMgr* panes) {
        KyToolBar* bar = panes->createToolBar(QStringLiteral("Kinds"));
        evaluateBars(QStringLiteral("var bar = MainWindow.getPaneMgr().findToolBar('Kinds');"
                                    "bar.insertSeparator(); bar.insertAction('KyNewAction'); bar.insertCustomAction('Mine');"));
        EXPECT_EQ(evaluateBars(QStringLiteral("[0, 1, 2].map(function(i) { return bar.getItem(i).type; }).join()")).toString(),
                  QStringLiteral("0,1,2"));
        KyMessageCatcher catcher;
        evaluateBars(QStringLiteral("bar.getItem(0).setAction('KyOpenAction')"));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Wrong type of item in call to KyToolBarItem::setActionClass()")));
        catcher.clear();
        EXPECT_TRUE(bar->getItem(0)->getAction().isNull());
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Wrong type of item in call to KyToolBarItem::getActionClass()")));
        catcher.clear();
        evaluateBars(QStringLiteral("bar.getItem(1).setAction('KyOpenAction'); bar.getItem(2).action = 'Yours';"));
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(itemsOf(bar), QStringLiteral("S,KyOpenAction,Yours"));
        catcher.clear();
        // The items stay the bar's: the collector leaves them alone.
        kyScriptEngine->getInterpreter()->collectGarbage();
        EXPECT_EQ(bar->getNumItems(), 3);
    });
}

TEST(KyToolBar, LoadsAndSavesItsElementWithTheClosedState)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        window->show();
        QCoreApplication::processEvents();
        const struct {
            const char* name;
            const char* enabled;  // null: no attribute
            bool closed;
        } cases[] = {
            {"NoEnabled", nullptr, true},
            {"On", "On", false},
            {"Off", "Off", true},
            {"LowerOn", "on", true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            KyToolBar* bar = panes->createToolBar(QString::fromLatin1(c.name));
            bar->show();
            const QString enabled =
                c.enabled ? QStringLiteral(" Enabled=\"%1\"").arg(QString::fromLatin1(c.enabled)) : QString();
            QDomDocument in;
            const QDomElement elem = barElement(
                in, QStringLiteral("<ToolBar Name=\"%1\"%2><Separator/><Action Class=\"KyNoSuchAction\"/>"
                                   "<Foo Class=\"KyNewAction\"/><Action Class=\"KyNewAction\"/>"
                                   "<CustomAction Name=\"Mine\"/></ToolBar>")
                        .arg(QString::fromLatin1(c.name), enabled));
            bar->load(elem);
            QCoreApplication::sendPostedEvents(bar);
            EXPECT_EQ(bar->isClosed(), c.closed);
            EXPECT_EQ(bar->isHidden(), c.closed);
            EXPECT_EQ(itemsOf(bar), QStringLiteral("S,KyNoSuchAction,KyNewAction,Mine"));
            // The separator and the one action that exists: the unknown class and the missing custom action add nothing.
            EXPECT_EQ(bar->actions().size(), 2);

            QDomDocument out;
            QDomElement root = out.createElement(QStringLiteral("Bars"));
            out.appendChild(root);
            bar->saveToolBar(out, root);
            const QDomElement saved = root.firstChildElement();
            EXPECT_EQ(root.childNodes().size(), 1);
            EXPECT_EQ(saved.tagName(), QStringLiteral("ToolBar"));
            EXPECT_EQ(saved.attributes().size(), 2);
            EXPECT_EQ(saved.attribute(QStringLiteral("Name")), QString::fromLatin1(c.name));
            EXPECT_EQ(saved.attribute(QStringLiteral("Enabled")), c.closed ? QStringLiteral("Off") : QStringLiteral("On"));
            QStringList children;
            for (QDomElement e = saved.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                QStringList attrs;
                for (int i = 0; i < e.attributes().size(); ++i) {
                    const QDomAttr attr = e.attributes().item(i).toAttr();
                    attrs << attr.name() + QLatin1Char('=') + attr.value();
                }
                children << e.tagName() + QLatin1Char('(') + attrs.join(QLatin1Char(' ')) + QLatin1Char(')');
            }
            EXPECT_EQ(children.join(QLatin1Char(',')),
                      QStringLiteral("Separator(),Action(Class=KyNoSuchAction),Action(Class=KyNewAction),CustomAction(Name=Mine)"));
        }
        // Closed by the user, shown again, hidden by other means: the flag follows the bar.
        KyToolBar* bar = panes->findToolBar(QStringLiteral("On"));
        bar->close();
        EXPECT_TRUE(evaluateBars(QStringLiteral("MainWindow.getPaneMgr().findToolBar('On').isClosed()")).toBool());
        QDomDocument out;
        QDomElement root = out.createElement(QStringLiteral("Bars"));
        bar->saveToolBar(out, root);
        EXPECT_EQ(root.firstChildElement().attribute(QStringLiteral("Enabled")), QStringLiteral("Off"));
        bar->show();
        EXPECT_FALSE(bar->isClosed());
        bar->hide();
        EXPECT_TRUE(bar->isClosed());
    });
}

TEST(KyPaneMgr, ToolBarListChangesAreSignalled)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        evaluateBars(QStringLiteral("var panes = MainWindow.getPaneMgr(); var listChanges = 0;"
                                    "panes.toolbarListChanged.connect(function() { ++listChanges; });"));
        const int before = panes->getNumToolBars();
        const struct {
            const char* code;
            int changes;
            int added;
        } cases[] = {
            {"panes.createToolBar('One')", 1, 1},
            {"panes.createToolBar('One')", 0, 1},
            {"panes.createToolBar('Two')", 1, 2},
            {"panes.removeToolBar('NoSuchBar')", 0, 2},
            {"panes.removeToolBar('One')", 1, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            evaluateBars(QStringLiteral("listChanges = 0;"));
            evaluateBars(QString::fromLatin1(c.code));
            EXPECT_EQ(evaluateBars(QStringLiteral("listChanges")).toInt(), c.changes);
            EXPECT_EQ(panes->getNumToolBars(), before + c.added);
        }
        EXPECT_EQ(panes->findToolBar(QStringLiteral("One")), nullptr);
        EXPECT_TRUE(evaluateBars(QStringLiteral("panes.createToolBar('Two') === panes.findToolBar('Two')")).toBool());
        // The bar removed left the main window too.
        EXPECT_EQ(window->findChild<KyToolBar*>(QStringLiteral("One")), nullptr);

        window->show();
        for (KyToolBar* bar : panes->toolBarListIterator())
            bar->show();
        QCoreApplication::processEvents();
        evaluateBars(QStringLiteral("panes.hideAllToolBars()"));
        for (KyToolBar* bar : panes->toolBarListIterator())
            EXPECT_TRUE(bar->isHidden()) << bar->objectName().toStdString();
        evaluateBars(QStringLiteral("listChanges = 0; panes.removeAllToolBars()"));
        EXPECT_EQ(evaluateBars(QStringLiteral("listChanges")).toInt(), 1);
        EXPECT_EQ(panes->getNumToolBars(), 0);
    });
}

TEST(KyPaneMgr, LayoutListMakesFindsAndRemovesLayouts)
{
    runBars([](KyMainWindow*, KyPaneMgr* panes) {
        panes->removeAllLayouts();
        evaluateBars(QStringLiteral("var panes = MainWindow.getPaneMgr(); var active = [];"
                                    "panes.activeLayoutChanged.connect(function(i) { active.push(i); });"
                                    "var first = panes.createLayout('First', 'one');"
                                    "var again = panes.createLayout('First', 'other');"
                                    "var second = panes.createLayout('Second', 'two');"));
        EXPECT_EQ(panes->getNumLayouts(), 2);
        EXPECT_TRUE(evaluateBars(QStringLiteral("first === again && again.description === 'one'")).toBool());
        EXPECT_EQ(evaluateBars(QStringLiteral("active.join()")).toString(), QStringLiteral("0"));
        EXPECT_EQ(evaluateBars(QStringLiteral("panes.getActiveLayoutIndex()")).toInt(), 0);
        EXPECT_TRUE(evaluateBars(QStringLiteral("panes.findLayout('Second') === second && panes.findLayout('x') === null")).toBool());

        KyMessageCatcher catcher;
        EXPECT_FALSE(evaluateBars(QStringLiteral("panes.removeLayout(99)")).toBool());
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyPaneMgr::removeLayout()")));
        EXPECT_FALSE(evaluateBars(QStringLiteral("panes.removeLayout('NoSuchLayout')")).toBool());
        EXPECT_EQ(panes->getNumLayouts(), 2);

        // Removing the active layout leaves none active, and the layout goes once nothing holds it.
        QPointer<KyPaneLayout> first = panes->getLayout(0);
        evaluateBars(QStringLiteral("first = again = null;"));
        EXPECT_TRUE(evaluateBars(QStringLiteral("panes.removeLayout('First')")).toBool());
        EXPECT_EQ(panes->getActiveLayoutIndex(), -1);
        EXPECT_EQ(panes->getActiveLayout(), nullptr);
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(panes->getNumLayouts(), 1);
        EXPECT_EQ(evaluateBars(QStringLiteral("panes.getLayout(0).label")).toString(), QStringLiteral("Second"));
        EXPECT_TRUE(evaluateBars(QStringLiteral("panes.removeLayout(0)")).toBool());
        EXPECT_EQ(panes->getNumLayouts(), 0);
    });
}

TEST(KyPaneMgr, ASwitchRunsBehindTheCurtainWithRedrawsLocked)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        window->show();
        QCoreApplication::processEvents();
        panes->removeAllLayouts();
        evaluateBars(QStringLiteral("var panes = MainWindow.getPaneMgr();"
                                    "panes.createLayout('A', ''); panes.createLayout('B', ''); panes.createLayout('C', '');"));
        ASSERT_EQ(panes->getActiveLayoutIndex(), 0);
        auto* curtain = window->findChild<KyCurtainWgt*>(QStringLiteral("Curtain"));
        ASSERT_NE(curtain, nullptr);
        EXPECT_TRUE(curtain->isWindow());
        EXPECT_FALSE(curtain->windowTitle().isEmpty());
        EXPECT_EQ(curtain->windowTitle(), window->windowTitle());
        EXPECT_FALSE(curtain->isVisible());
        KyViewportMgr* views = window->getViewportMgr();
        ASSERT_NE(views, nullptr);

        QStringList steps;
        QObject::connect(panes, &KyPaneMgr::activeLayoutChanged, curtain, [&](int which) {
            steps << QStringLiteral("changed %1 locked %2 curtain %3 at %4")
                         .arg(which)
                         .arg(views->isRedrawLocked())
                         .arg(curtain->isVisible())
                         .arg(curtain->geometry() == window->geometry());
        });
        // The active layout again: nothing at all.
        evaluateBars(QStringLiteral("panes.setActiveLayout(0); panes.setActiveLayout(panes.getLayout(0));"));
        EXPECT_TRUE(steps.isEmpty());
        KyMessageCatcher catcher;
        evaluateBars(QStringLiteral("panes.setActiveLayout(null)"));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed KyPaneMgr::setActiveLayout()")));
        evaluateBars(QStringLiteral("panes.setActiveLayout(7)"));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyPaneMgr::setActiveLayout()")));
        EXPECT_TRUE(steps.isEmpty());

        evaluateBars(QStringLiteral("panes.setActiveLayout(2)"));
        EXPECT_EQ(steps, QStringList{QStringLiteral("changed 2 locked 1 curtain 1 at 1")});
        EXPECT_FALSE(curtain->isVisible());
        EXPECT_FALSE(views->isRedrawLocked());
        EXPECT_EQ(panes->getActiveLayoutIndex(), 2);

        // The activity command takes the same road.
        steps.clear();
        KyAction* activity = KyActionMgr::instance()->findAction(QStringLiteral("KyActivityAction1"));
        ASSERT_NE(activity, nullptr);
        activity->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(steps, QStringList{QStringLiteral("changed 1 locked 1 curtain 1 at 1")});
        EXPECT_EQ(panes->getActiveLayoutIndex(), 1);
    });
}

TEST(KyPaneMgr, TheCurtainShowsTheWindowAsItWasWhileTheNewLayoutSettles)
{
    // Screenshots of the root window: on a server of its own no other test's window is in them.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        window->show();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        QTest::qWait(500);
        panes->removeAllLayouts();
        panes->createLayout(QStringLiteral("Old"), QString());
        panes->createLayout(QStringLiteral("New"), QString());
        const QRect frame = window->geometry();
        const auto shoot = [&](const QString& name) {
            const QString file = QDir::home().filePath(name);
            EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
            return QImage(file).convertToFormat(QImage::Format_RGB32).copy(frame);
        };
        const QImage before = shoot(QStringLiteral("curtain-before.png"));
        QImage during;
        QObject::connect(panes, &KyPaneMgr::activeLayoutChanged, window, [&]() {
            // What the new layout does underneath: here the menu area goes, which moves every bar below
            // it. (Not menuBar(): over a menu widget it makes a new bar and deletes the menu area with
            // the pane manager in it.)
            window->menuWidget()->hide();
            QTest::qWait(500);
            during = shoot(QStringLiteral("curtain-during.png"));
        });
        panes->setActiveLayout(1);
        ASSERT_FALSE(during.isNull());
        EXPECT_TRUE(during == before);
        // The window itself had changed behind the curtain, so the equal picture was the curtain's.
        QTest::qWait(500);
        const QImage after = shoot(QStringLiteral("curtain-after.png"));
        EXPECT_TRUE(after != before);
        window->menuWidget()->show();
    });
}
