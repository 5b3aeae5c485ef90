// The main window's toolbars, the pane manager's lists of toolbars and layouts, and the layout
// file with its reading rules, in cores with an interface.
#include "kyapptestcore.h"
#include "kylayoutfacts.h"
#include "kypanemgrtest.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "elements/kycamera.h"
#include "general/kyscriptengine.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kyactivitybar.h"
#include "interface/kycurtainwgt.h"
#include "interface/kydockarea.h"
#include "interface/kydockareacolumn.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"
#include "interface/kytoolbarevent.h"
#include "interface/kytoolbaritem.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>
#include <QtWidgets/QMenuBar>
#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Runs the code in the application's one interpreter, where a top-level var stays alive, so a
// later call in the same test can use bar or panes set by an earlier one. A script error is a
// non-fatal failure that prints the code, and the error value is still returned, so the caller
// goes on and its own expectations may fail as well.
QJSValue evaluateBars(const QString& code)
{
    QJSValue result = kyScriptEngine->getInterpreter()->evaluate(code);
    EXPECT_FALSE(result.isError()) << result.toString().toStdString() << " in " << code.toStdString();
    return result;
}

// The bodies are lambdas, so an ASSERT that fails in one leaves just that lambda. Whatever a test
// does after runBars still runs, which is why results carried out of a body start with a value
// that the later expectations reject.
void runBars(const std::function<void(KyMainWindow*, KyPaneMgr*)>& body)
{
    kyRunPaneMgr(body, true);
}

// Counts the rebuild events that reach a toolbar.
class KyRebuildCounter : public QObject
{
public:
    // The counter doesn't own the bar and the bar doesn't own the counter. Qt drops an event
    // filter that has been destroyed, so a counter on the stack of a body may go before the bar
    // does.
    explicit KyRebuildCounter(QObject* bar) { bar->installEventFilter(this); }
    int count = 0;

protected:
    // A filter sees an event when it is delivered, before the bar handles it, so count tells
    // rebuilds delivered and not rebuilds posted. Returning false lets the bar handle the event,
    // without which no button would be made.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Type(KyToolBarEvent::Type))
            ++count;
        return false;
    }
};

// Writes the items as one string, such as "S,KyNewAction" for a separator followed by an action.
// The type is looked at first because getAction() on a separator gives a null string and a
// warning, which would disturb the tests that catch messages.
QString itemsOf(const KyToolBar* bar)
{
    QStringList parts;
    for (const KyToolBarItem* item : bar->itemListIterator())
        parts << (item->type() == KyToolBarItem::Separator ? QStringLiteral("S") : item->getAction());
    return parts.join(QLatin1Char(','));
}

// The part of the X server's screen, kept in the home under the name.
QImage kyShootScreen(const QString& name, const QRect& part)
{
    // The name's extension tells the import command which image format to write. The command
    // captures the root window, so every window on that display is in the picture, and the tests
    // that compare pictures start an X server of their own first.
    const QString file = QDir::home().filePath(name);
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
    // One common pixel format lets two shots be compared with ==, and the copy cuts out the part
    // in screen coordinates. If the command failed, the image read here is null and so is the
    // result.
    return QImage(file).convertToFormat(QImage::Format_RGB32).copy(part);
}

// The document belongs to the caller, so it outlives the element handed back. The explicit bool
// takes a plain bool as well as a parse result that converts to bool only when asked.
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
        // Put on the bar before the first insertion, so that no rebuild the insertions cause can
        // be missed.
        KyRebuildCounter rebuilds(bar);
        evaluateBars(QStringLiteral("var bar = MainWindow.getPaneMgr().findToolBar('Burst'); var changes = 0;"
                                    "bar.itemListChanged.connect(function() { ++changes; });"
                                    "bar.insertAction('KyNewAction'); bar.insertAction('KyNoSuchAction');"
                                    "bar.insertAction('KyOpenAction');"));
        // One signal for each insertAction() call, made while the call runs. The class that
        // doesn't exist counts too, since it becomes an item like the others.
        EXPECT_EQ(evaluateBars(QStringLiteral("changes")).toInt(), 3);
        // Still none: the insertions post their rebuild, and the event loop hasn't run since. This
        // is what lets three changes share one rebuild.
        EXPECT_EQ(rebuilds.count, 0);
        // Delivers just what is queued for this bar. The processEvents() after it would bring out
        // a second rebuild if one had been queued, so the count of 1 holds for the whole run.
        QCoreApplication::sendPostedEvents(bar);
        QCoreApplication::processEvents();
        EXPECT_EQ(rebuilds.count, 1);
        // The class that no action has keeps its item and adds no button.
        EXPECT_EQ(evaluateBars(QStringLiteral("bar.getNumItems()")).toInt(), 3);
        // Three items but two buttons, for KyNewAction and KyOpenAction. The numbers of items and
        // of QActions may differ, so an index into one list is no index into the other.
        EXPECT_EQ(bar->actions().size(), 2);
        // A later run is a new rebuild.
        evaluateBars(QStringLiteral("bar.insertSeparator(); bar.insertSeparator(0);"));
        QCoreApplication::sendPostedEvents(bar);
        EXPECT_EQ(rebuilds.count, 2);
        // The two separators add a QAction each, which makes 2 + 2 = 4 for five items. The
        // insertion without an index went to the end and the one at 0 to the front, as the string
        // below shows.
        EXPECT_EQ(bar->actions().size(), 4);
        EXPECT_EQ(itemsOf(bar), QStringLiteral("S,KyNewAction,KyNoSuchAction,KyOpenAction,S"));
    });
}

TEST(KyToolBar, PostsNoRebuildWhileTheApplicationCloses)
{
    // -1 tells "the handler did not run" from "it ran and counted nothing". With 0 here, the test
    // would pass even if closing were not signalled at all.
    int rebuildsWhileClosing = -1;
    int changesWhileClosing = 0;
    runBars([&](KyMainWindow*, KyPaneMgr* panes) {
        KyToolBar* bar = panes->createToolBar(QStringLiteral("Late"));
        // The application closes after the body has returned, so the counter can't live on the
        // body's stack. As a child of the bar it lasts as long as the bar and is deleted with it.
        auto* rebuilds = new KyRebuildCounter(bar);
        rebuilds->setParent(bar);
        QObject::connect(bar, &KyToolBar::itemListChanged, [&]() { ++changesWhileClosing; });
        // The bar is the context object, so the connection ends if the bar is destroyed before the
        // signal comes. The results go to variables of the test itself, which outlive runBars.
        QObject::connect(kyApp, &KyApp::closing, bar, [bar, rebuilds, &rebuildsWhileClosing]() {
            ASSERT_TRUE(kyApp->isClosing());
            bar->insertAction(QStringLiteral("KyNewAction"));
            QCoreApplication::sendPostedEvents(bar);
            rebuildsWhileClosing = rebuilds->count;
        });
    });
    // The item was taken and signalled as usual while closing. The rebuild alone is left out, so
    // code that listens to itemListChanged must expect the signal during shutdown too.
    EXPECT_EQ(changesWhileClosing, 1);
    EXPECT_EQ(rebuildsWhileClosing, 0);
}

TEST(KyToolBar, InsertsAtTheIndexOrAppendsOutsideTheItems)
{
    runBars([](KyMainWindow*, KyPaneMgr* panes) {
        KyToolBar* bar = panes->createToolBar(QStringLiteral("Places"));
        evaluateBars(QStringLiteral("var bar = MainWindow.getPaneMgr().findToolBar('Places');"
                                    "bar.insertAction('A'); bar.insertAction('B');"));
        // The bar holds A and B before each insertion, so getNumItems() is 2. Index 2 is the end,
        // 3 is past it, and -1 and -7 are before the start: all four append. Index 0 gives X,A,B
        // and index 1 gives A,X,B.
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
            // Worked out before the insertion, while the bar still holds two items.
            // "bar.getNumItems() + 1" is therefore 3, one past the last valid place.
            const int where = evaluateBars(QString::fromLatin1(c.where)).toInt();
            QPointer<KyToolBarItem> kept(item);
            bar->insertItem(item, where);
            EXPECT_EQ(itemsOf(bar), QString::fromLatin1(c.items));
            // The bar keeps the very object it was given and no copy: the index is looked up by
            // pointer, and getItem() at that index has to give the same pointer back.
            EXPECT_EQ(bar->getItem(bar->itemListIterator().indexOf(item)), item);
            // The same expression is now pasted into the script as the second argument. It is
            // evaluated after clear() and two insertions, so getNumItems() is 2 again and the
            // expected order is the same. This clear() is also what ends the item that
            // insertItem() took.
            evaluateBars(QStringLiteral("bar.clear(); bar.insertAction('A'); bar.insertAction('B');"
                                        "bar.insertAction('X', %1);").arg(QString::fromLatin1(c.where)));
            EXPECT_EQ(itemsOf(bar), QString::fromLatin1(c.items));
            // Clearing deleted the item the bar had taken.
            EXPECT_TRUE(kept.isNull());
        }
        // The bar still holds the result of the last case, index 1, which is A,X,B. A case added
        // at the end of the table changes what the next expectations must say.
        EXPECT_TRUE(evaluateBars(QStringLiteral("bar.hasItems()")).toBool());
        EXPECT_EQ(evaluateBars(QStringLiteral("bar.getItemList().map(function(i) { return i.action; }).join()")).toString(),
                  QStringLiteral("A,X,B"));
        // With three items, 3 is the first index past the end. Reading out of range gives null and
        // no neighbour, although inserting at the same index would append.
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
        // The script sees the type as a number: 0 for a separator, 1 for an action and 2 for a
        // custom action, in the order the three were inserted.
        EXPECT_EQ(evaluateBars(QStringLiteral("[0, 1, 2].map(function(i) { return bar.getItem(i).type; }).join()")).toString(),
                  QStringLiteral("0,1,2"));
        // The catcher is cleared between the steps, so a warning found afterwards can come just
        // from the call before it. The texts name setActionClass() and getActionClass(), though
        // the calls are setAction() and getAction(), and they are compared as they stand.
        KyMessageCatcher catcher;
        evaluateBars(QStringLiteral("bar.getItem(0).setAction('KyOpenAction')"));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Wrong type of item in call to KyToolBarItem::setActionClass()")));
        catcher.clear();
        EXPECT_TRUE(bar->getItem(0)->getAction().isNull());
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Wrong type of item in call to KyToolBarItem::getActionClass()")));
        catcher.clear();
        // An action and a custom action both take a new name without a warning, one through the
        // method and the other through the script property action. The item keeps its type and
        // place, so the list reads S,KyOpenAction,Yours.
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
        // Just the exact text "On" opens the bar. A missing attribute, "Off" and "on" in small
        // letters all leave it closed, so the comparison is sensitive to case and closed is the
        // default.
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
            // Shown before loading, so that a bar found hidden afterwards was hidden by load() and
            // did not merely stay as createToolBar() left it.
            bar->show();
            const QString enabled =
                c.enabled ? QStringLiteral(" Enabled=\"%1\"").arg(QString::fromLatin1(c.enabled)) : QString();
            QDomDocument in;
            // Five children give four items: Foo is no known tag and is passed over, even though
            // it carries the class of a real action. The item with the unknown class and the
            // custom action are kept, so that saving can write them back.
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
            // saveToolBar() appends one element to the parent it is given. The element carries
            // just Name and Enabled, so anything else about the bar, such as its place in the
            // window, isn't kept here.
            EXPECT_EQ(root.childNodes().size(), 1);
            EXPECT_EQ(saved.tagName(), QStringLiteral("ToolBar"));
            EXPECT_EQ(saved.attributes().size(), 2);
            EXPECT_EQ(saved.attribute(QStringLiteral("Name")), QString::fromLatin1(c.name));
            // Written from the state of the bar and not from the text read: "on" was read as
            // closed and comes back as "Off", and a missing attribute comes back as "Off" as well.
            EXPECT_EQ(saved.attribute(QStringLiteral("Enabled")), c.closed ? QStringLiteral("Off") : QStringLiteral("On"));
            QStringList children;
            for (QDomElement e = saved.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                QStringList attrs;
                // Each child is written as its tag with its attributes, for example
                // Action(Class=KyNewAction). The map of attributes promises no order, which
                // doesn't matter as long as a child has at most one.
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
        // Hiding the bar from code counts as closing it. A bar hidden in passing would therefore
        // be saved with Enabled "Off" if saveToolBar() ran at that moment.
        bar->hide();
        EXPECT_TRUE(bar->isClosed());
    });
}

TEST(KyPaneMgr, ToolBarListChangesAreSignalled)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        evaluateBars(QStringLiteral("var panes = MainWindow.getPaneMgr(); var listChanges = 0;"
                                    "panes.toolbarListChanged.connect(function() { ++listChanges; });"));
        // The main window already has bars of its own, so the table counts the bars added above
        // this number.
        const int before = panes->getNumToolBars();
        // The steps build on one another. Creating One a second time gives the existing bar and no
        // signal, and removing an unknown name does nothing. After One, Two and the removal of
        // One, a single added bar is left, which the code below the loop goes on using.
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

        // A new bar waits hidden, and closed, in the window's top area until a layout shows it;
        // the window showing does not show it.
        KyToolBar* two = panes->findToolBar(QStringLiteral("Two"));
        EXPECT_EQ(two->parentWidget(), window);
        EXPECT_EQ(window->toolBarArea(two), Qt::TopToolBarArea);
        EXPECT_TRUE(two->isHidden());
        EXPECT_TRUE(evaluateBars(QStringLiteral("panes.findToolBar('Two').isClosed()")).toBool());
        window->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(two->isVisible());
        two->show();
        EXPECT_FALSE(two->isClosed());

        // All bars are shown first, since new ones start hidden and hideAllToolBars() would
        // otherwise have little to prove.
        for (KyToolBar* bar : panes->toolBarListIterator())
            bar->show();
        QCoreApplication::processEvents();
        evaluateBars(QStringLiteral("panes.hideAllToolBars()"));
        for (KyToolBar* bar : panes->toolBarListIterator())
            EXPECT_TRUE(bar->isHidden()) << bar->objectName().toStdString();
        // Removing all the bars gives one signal for the whole list and not one for each bar. A
        // listener therefore has to read the list again and can't count signals.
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
        // Three calls make two layouts, because a label that is taken gives back the existing
        // layout. The description of the second call, "other", is dropped and "one" stays.
        EXPECT_EQ(panes->getNumLayouts(), 2);
        EXPECT_TRUE(evaluateBars(QStringLiteral("first === again && again.description === 'one'")).toBool());
        // The first layout made while there is none becomes active and is signalled with index 0.
        // The second is added without a switch, so the script's list holds one entry.
        EXPECT_EQ(evaluateBars(QStringLiteral("active.join()")).toString(), QStringLiteral("0"));
        EXPECT_EQ(evaluateBars(QStringLiteral("panes.getActiveLayoutIndex()")).toInt(), 0);
        EXPECT_TRUE(evaluateBars(QStringLiteral("panes.findLayout('Second') === second && panes.findLayout('x') === null")).toBool());

        KyMessageCatcher catcher;
        // removeLayout() takes an index or a label. Both answer false when nothing matches, and
        // the warning expected here is the one for the index.
        EXPECT_FALSE(evaluateBars(QStringLiteral("panes.removeLayout(99)")).toBool());
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyPaneMgr::removeLayout()")));
        EXPECT_FALSE(evaluateBars(QStringLiteral("panes.removeLayout('NoSuchLayout')")).toBool());
        EXPECT_EQ(panes->getNumLayouts(), 2);

        // Removing the active layout leaves none active, and the layout goes once nothing holds it.
        QPointer<KyPaneLayout> first = panes->getLayout(0);
        // Both script variables hold the first layout, as they are the same object. They are let
        // go before the removal, or the layout would live on and the pointer watched here would
        // not become null.
        evaluateBars(QStringLiteral("first = again = null;"));
        EXPECT_TRUE(evaluateBars(QStringLiteral("panes.removeLayout('First')")).toBool());
        // No neighbour takes over when the active layout is removed. Callers have to cope with
        // index -1 and a null active layout even though Second is still in the list.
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
        // The curtain is a top-level window under the main window's title, and it stays hidden
        // outside a switch.
        EXPECT_TRUE(curtain->isWindow());
        EXPECT_FALSE(curtain->windowTitle().isEmpty());
        EXPECT_EQ(curtain->windowTitle(), window->windowTitle());
        EXPECT_FALSE(curtain->isVisible());
        KyViewportMgr* views = window->getViewportMgr();
        ASSERT_NE(views, nullptr);

        QStringList steps;
        // Notes the state at the very moment of the signal, since both the lock and the curtain
        // are gone once the switch returns. The booleans are written as 0 or 1, and the last one
        // tells whether the curtain covers exactly the window's rectangle.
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
        // A null layout and an index past the three layouts are refused with a warning. Neither
        // reaches the signal, so steps stays empty and layout 0 stays active.
        evaluateBars(QStringLiteral("panes.setActiveLayout(null)"));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed KyPaneMgr::setActiveLayout()")));
        evaluateBars(QStringLiteral("panes.setActiveLayout(7)"));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyPaneMgr::setActiveLayout()")));
        EXPECT_TRUE(steps.isEmpty());

        evaluateBars(QStringLiteral("panes.setActiveLayout(2)"));
        // One entry means one signal for one switch. It reads: layout 2 is active, redraws are
        // locked, the curtain is visible and lies exactly over the window.
        EXPECT_EQ(steps, QStringList{QStringLiteral("changed 2 locked 1 curtain 1 at 1")});
        // The curtain and the redraw lock are both undone by the time setActiveLayout() returns. A
        // lock left behind would keep the viewports from being redrawn.
        EXPECT_FALSE(curtain->isVisible());
        EXPECT_FALSE(views->isRedrawLocked());
        EXPECT_EQ(panes->getActiveLayoutIndex(), 2);

        // The activity command takes the same road.
        steps.clear();
        // Triggering KyActivityAction1 leads to the layout with index 1, so the number in the
        // class name counts from 0 like the index does.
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
    // The server has to run before runBars starts the application, because an application connects
    // to its display when it starts.
    ASSERT_TRUE(display.start());
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        window->show();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        QTest::qWait(500);
        panes->removeAllLayouts();
        panes->createLayout(QStringLiteral("Old"), QString());
        panes->createLayout(QStringLiteral("New"), QString());
        // The rectangle without the window manager's frame, taken once. Every shot is cut to it,
        // so the window must not move during the test.
        const QRect frame = window->geometry();
        // The screen once it shows the same twice in a row, what the window painted having reached it.
        const auto shoot = [&](const QString& name) {
            // A null image marks the first round, so two shots at least are taken before any
            // answer. The posted events are sent before each shot, so that repaints still waiting
            // are in the picture.
            QImage last;
            EXPECT_TRUE(KyAppTest::waitFor([&]() {
                QCoreApplication::sendPostedEvents();
                const QImage now = kyShootScreen(name, frame);
                const bool same = !last.isNull() && now == last;
                last = now;
                return same;
            })) << "the screen did not settle";
            return last;
        };
        const QImage before = shoot(QStringLiteral("curtain-before.png"));
        QImage during;
        QObject::connect(panes, &KyPaneMgr::activeLayoutChanged, window, [&]() {
            // What the new layout does underneath: here the menu area goes, which moves every bar below
            // it. (Not menuBar(): over a menu widget it makes a new bar and deletes the menu area with
            // the pane manager in it.)
            window->menuWidget()->hide();
            // The slot runs inside the switch, with the curtain up. This wait runs the event loop,
            // so the window under the curtain really is laid out and painted anew before the shot
            // is taken.
            QTest::qWait(500);
            during = shoot(QStringLiteral("curtain-during.png"));
        });
        panes->setActiveLayout(1);
        // Stays null when the signal didn't come, in which case there is no picture to compare.
        ASSERT_FALSE(during.isNull());
        EXPECT_TRUE(during == before);
        // The window itself had changed behind the curtain, so the equal picture was the curtain's.
        QTest::qWait(500);
        const QImage after = shoot(QStringLiteral("curtain-after.png"));
        EXPECT_TRUE(after != before);
        window->menuWidget()->show();
    });
}

namespace {

// A layout that is not active: the file gives it back as it was read, unchanged by the live interface.
const char* const kyStoredLayout = R"(<Layout Label="B">
 <Description>Posing and rendering</Description>
 <ViewTool>KyRotateTool</ViewTool>
 <ViewportLayout>Quad</ViewportLayout>
 <ViewportRatios H0="0.25" H1="0.33" H2="0.4" V0="0.5" V1="0.6" V2="0.123457"/>
 <Viewports>
  <View Index="0" Camera="Front" MinimizeBar="yes" ShowViewBar="no" ShowNavBar="yes" ShowAxes="yes" DockToolbar="no" ShowAspect="yes" BarLocation="TopRight" FloorStyle="NoFloor" ShadeStyle="WireBox" BGColor="#102030"/>
  <View Index="1" Camera="" MinimizeBar="no" ShowViewBar="yes" ShowNavBar="no" ShowAxes="no" DockToolbar="yes" ShowAspect="no" BarLocation="BottomLeft" FloorStyle="SolidFloor" ShadeStyle="LitWireFrame" BGColor="#ffffff"/>
  <View Index="2" Camera="Top" MinimizeBar="no" ShowViewBar="yes" ShowNavBar="yes" ShowAxes="no" DockToolbar="no" ShowAspect="no" BarLocation="BottomRight" FloorStyle="WireFloor" ShadeStyle="SmoothShaded" BGColor="#000000"/>
  <View Index="3" Camera="" MinimizeBar="no" ShowViewBar="yes" ShowNavBar="yes" ShowAxes="no" DockToolbar="no" ShowAspect="no" BarLocation="TopLeft" FloorStyle="WireFloor" ShadeStyle="Textured" BGColor="#ff8000"/>
 </Viewports>
 <Actions>
  <Separator/>
  <Action Class="KyActivityAction1"/>
  <CustomAction Name="Mine"/>
 </Actions>
 <PaneGroup AutoHidden="no" Location="Right" Column="0" Index="0" PreferredDepth="250" MinimizeColumn="yes" PreferredLength="300">
  <Pane Class="PaneX" Current="no"/>
  <Pane Class="PaneY" Current="yes"/>
 </PaneGroup>
 <PaneGroup AutoHidden="no" Location="Undocked" Left="300" Top="200" Width="320" Height="240">
  <Pane Class="PaneZ" Current="yes"/>
 </PaneGroup>
 <PaneGroup AutoHidden="yes" Location="Bottom" Width="400" Height="150" Column="1" AutoHideIndex="2" ColumnDimension="180">
  <Pane Class="PaneW" Current="yes"/>
 </PaneGroup>
 <ToolBar Name="Main" Index="0" Location="Top"/>
 <ToolBar Name="Tools" Location="Undocked"/>
 <Pane Class="PaneX">
  <Setting Key="Sort" Type="Int">2</Setting>
  <Setting Key="Mode" Type="String">grid</Setting>
 </Pane>
</Layout>
)";

QString kyLayoutFile(const QString& layouts, const QString& active = QStringLiteral("A"))
{
    // The file starts with an empty layout A, so the layouts passed in have the indexes from 1 on.
    // With the default active name, A is the active one and the others are simply stored, which
    // the tests of reading and writing need.
    QString text = QStringLiteral("<KavStudioLayout Version=\"1.0.0.0\">\n <ActivityBar Enabled=\"Off\"/>\n");
    // A null name leaves the element out altogether. An empty name that isn't null would still
    // write the element, with an empty Name.
    if (!active.isNull())
        text += QStringLiteral(" <ActiveLayout Name=\"%1\"/>\n").arg(active);
    return text + QStringLiteral(" <AlwaysOnTop On=\"no\"/>\n <Layout Label=\"A\"/>\n") + layouts +
           QStringLiteral("</KavStudioLayout>\n");
}

// True just when the file opened and took every byte. An older file of that name is emptied first,
// and the file is closed when the function returns, so it can be read right away.
bool kyWriteText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// Reads a layout file of "A" and these layouts, the named one active; it must be the first of them.
void kyRestoreLayouts(KyPaneMgr* panes, const QString& layouts, const QString& active = QStringLiteral("B"))
{
    // The folder and the file in it vanish when the function returns, so nothing may read that
    // path later. The ASSERTs leave just this function, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("in.ksx"));
    ASSERT_TRUE(kyWriteText(path, kyLayoutFile(layouts, active)));
    ASSERT_EQ(panes->restoreLayout(path), 0u);
    // A is 0 in the file, so the first of the given layouts is 1. A name further down the list
    // would fail here.
    ASSERT_EQ(panes->getActiveLayoutIndex(), 1);
    // Lets what the switch has queued for the panes and bars take effect before the caller looks
    // at them.
    QCoreApplication::processEvents();
}

// A file that can't be opened gives a null string, the same as nothing to compare, so the
// expectation that uses the text reports the failure.
QString kyReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The element of the written file's second layout, which was not active.
QDomElement kyWrittenLayout(QDomDocument& doc, const QString& path)
{
    // The first Layout child is A and the next sibling of that tag is the one asked for. Looking
    // for siblings by tag steps over whatever else stands between them.
    EXPECT_TRUE(bool(doc.setContent(kyReadText(path))));
    const QDomElement layout = doc.documentElement().firstChildElement(QStringLiteral("Layout")).nextSiblingElement(QStringLiteral("Layout"));
    EXPECT_FALSE(layout.isNull());
    return layout;
}

} // namespace

TEST(KyPaneLayout, AStoredLayoutIsWrittenBackAsItWasRead)
{
    runBars([](KyMainWindow*, KyPaneMgr* panes) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString in = dir.filePath(QStringLiteral("in.ksx"));
        const QString out = dir.filePath(QStringLiteral("out.ksx"));
        const QString again = dir.filePath(QStringLiteral("again.ksx"));
        // A is active in this file, so B is neither applied to the window nor memorised from it
        // before it is saved. Were B active, the live interface would be written in its place.
        ASSERT_TRUE(kyWriteText(in, kyLayoutFile(QLatin1String(kyStoredLayout))));
        ASSERT_EQ(panes->restoreLayout(in), 0u);
        ASSERT_EQ(panes->getNumLayouts(), 2);
        EXPECT_EQ(panes->getActiveLayoutIndex(), 0);
        EXPECT_FALSE(panes->isActivityBarEnabled());
        KyPaneLayout* stored = panes->getLayout(1);
        EXPECT_EQ(stored->label(), QStringLiteral("B"));
        EXPECT_EQ(stored->description(), QStringLiteral("Posing and rendering"));
        // A toolbar counts as enabled when the layout has a record for it. The record for Tools is
        // undocked, and that is enough; Other has no record.
        EXPECT_TRUE(stored->isToolBarEnabled(QStringLiteral("Tools")));
        EXPECT_FALSE(stored->isToolBarEnabled(QStringLiteral("Other")));
        ASSERT_EQ(stored->getNumActivityActionItems(), 3);
        EXPECT_EQ(evaluateBars(QStringLiteral("var l = MainWindow.getPaneMgr().getLayout(1);"
                                              "[0, 1, 2].map(function(i) { var a = l.getActivityActionItem(i);"
                                              " return a.type + ':' + a.action; }).join(',')"))
                      .toString(),
                  QStringLiteral("0:,1:KyActivityAction1,2:Mine"));

        ASSERT_EQ(panes->saveLayout(out), 0u);
        const QString facts = kyPythonLayoutFacts(out);
        EXPECT_TRUE(facts.contains(QStringLiteral("decl False\n")));
        EXPECT_TRUE(facts.contains(QStringLiteral("root KavStudioLayout 1.0.0.0\n")));
        EXPECT_TRUE(facts.contains(QStringLiteral("children ActivityBar,ActiveLayout,AlwaysOnTop,Layout,Layout\n")));
        EXPECT_TRUE(facts.contains(QStringLiteral("view Index,Camera,MinimizeBar,ShowViewBar,ShowNavBar,ShowAxes,"
                                                  "DockToolbar,ShowAspect,BarLocation,FloorStyle,ShadeStyle,BGColor\n")))
            << facts.toStdString();
        EXPECT_TRUE(facts.contains(QStringLiteral("ratios 0.33\n"))) << facts.toStdString();

        // The stored layout stands in the file as it was given, line for line.
        const QString written = kyReadText(out);
        // A layout is nested one level deeper in the file than in the constant, so each line gets
        // one more space in front. The empty part after the last line break is skipped. As the
        // lines are searched as one block, their order and spacing have to match too.
        QString expected;
        for (const QString& line : QString::fromLatin1(kyStoredLayout).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            expected += QLatin1Char(' ') + line + QLatin1Char('\n');
        EXPECT_TRUE(written.contains(expected)) << written.toStdString();

        // Reading what was written and writing it again changes nothing.
        ASSERT_EQ(panes->restoreLayout(out), 0u);
        // Written to a third file, so that the second file and its own copy can be compared. What
        // is written must read back to the same thing, or each save would drift further from the
        // one before.
        ASSERT_EQ(panes->saveLayout(again), 0u);
        EXPECT_TRUE(kyPythonLayoutFacts(out, again).contains(QStringLiteral("equal True\n")));
        EXPECT_TRUE(kyXmllintPasses(out));
    });
}

TEST(KyPaneLayout, ReadingRulesGiveTheDefaultsAndWarnings)
{
    struct Case
    {
        const char* name;
        const char* children;
        // Null means that no warning is looked for. It doesn't claim that none was given.
        const char* warning;
        // What the layout writes back: the element's tag, an attribute, and its value.
        const char* tag;
        // Null compares the text of the element in place of an attribute.
        const char* attribute;
        // Null means that the element must be missing from what is written. An empty string asks
        // for an element that is there and has no text, as in the case with the separator.
        const char* value;
    };
    // A view with a record that lacks MinimizeBar reads "yes", while a view without any record
    // keeps its default "no". The ratios differ in a similar way: "abc" is written back as 0, but
    // an empty text keeps the default 0.5. Changing one rule for missing values doesn't change the
    // other.
    const Case cases[] = {
        {"no MinimizeBar reads true", R"(<Viewports><View Index="0"/></Viewports>)", nullptr, "View", "MinimizeBar", "yes"},
        {"no ShowAxes reads false", R"(<Viewports><View Index="0" MinimizeBar="no"/></Viewports>)", nullptr, "View", "ShowAxes", "no"},
        {"index 4 keeps the defaults", R"(<Viewports><View Index="4" ShowAxes="yes"/></Viewports>)",
         "Invalid Viewport index in layout definition file.", "View", "MinimizeBar", "no"},
        {"index -1 keeps the defaults", R"(<Viewports><View Index="-1" ShowAxes="yes"/></Viewports>)",
         "Invalid Viewport index in layout definition file.", "View", "ShowAxes", "no"},
        {"unknown viewport layout", "<ViewportLayout>Foo</ViewportLayout>", nullptr, "ViewportLayout", nullptr, "Single"},
        {"ratio that is no number", R"(<ViewportRatios H1="abc"/>)", nullptr, "ViewportRatios", "H1", "0"},
        {"empty ratio keeps its default", R"(<ViewportRatios H0=""/>)", nullptr, "ViewportRatios", "H0", "0.5"},
        {"empty colour keeps white", R"(<Viewports><View Index="0" BGColor=""/></Viewports>)", nullptr, "View", "BGColor", "#ffffff"},
        {"unknown bar location", R"(<Viewports><View Index="0" BarLocation="Middle"/></Viewports>)", nullptr, "View", "BarLocation", "TopLeft"},
        {"unknown floor", R"(<Viewports><View Index="0" FloorStyle="Glass"/></Viewports>)", nullptr, "View", "FloorStyle", "WireFloor"},
        {"unknown shading", R"(<Viewports><View Index="0" ShadeStyle="Toon"/></Viewports>)", nullptr, "View", "ShadeStyle", "Textured"},
        {"unknown child of the views", "<Viewports><Foo/></Viewports>", "Unrecognized element \"Foo\" in layout definition file.",
         "View", "MinimizeBar", "no"},
        {"unknown child of the layout", "<Foo><Pane Class=\"Q\"/></Foo>", "Unexpected element 'Foo' in layout file.", "Foo", nullptr, nullptr},
        {"auto-hidden without a width", R"(<PaneGroup AutoHidden="yes" Location="Left" Width="0" Height="90"/>)", nullptr,
         "PaneGroup", "Height", "0"},
        {"negative column dimension", R"(<PaneGroup AutoHidden="yes" Location="Left" ColumnDimension="-1"/>)", nullptr,
         "PaneGroup", "ColumnDimension", "0"},
        {"unknown element of the actions", R"(<Actions><Foo/><Separator/></Actions>)", "Unexpected element 'Foo' in layout file.",
         "Separator", nullptr, ""},
    };
    runBars([&](KyMainWindow*, KyPaneMgr* panes) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString in = dir.filePath(QStringLiteral("in.ksx"));
        const QString out = dir.filePath(QStringLiteral("out.ksx"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The case becomes the content of layout B, with A active, so the file written
            // afterwards shows what was read and nothing of the window.
            ASSERT_TRUE(kyWriteText(in, kyLayoutFile(QStringLiteral("<Layout Label=\"B\">%1</Layout>\n").arg(QLatin1String(c.children)))));
            KyMessageCatcher catcher;
            ASSERT_EQ(panes->restoreLayout(in), 0u);
            if (c.warning)
                EXPECT_TRUE(catcher.hasWarning(QLatin1String(c.warning))) << catcher.warnings().join('\n').toStdString();
            ASSERT_EQ(panes->saveLayout(out), 0u);
            QDomDocument doc;
            const QDomElement layout = kyWrittenLayout(doc, out);
            // Takes the first element of that tag at any depth in the layout. For View this is the
            // one with index 0, so the cases with a wrong index look at a view that no record has
            // touched.
            const QDomElement element = layout.elementsByTagName(QLatin1String(c.tag)).item(0).toElement();
            if (!c.value) {
                // An unknown child is dropped together with its content: after the round trip
                // there is no Foo left.
                EXPECT_TRUE(element.isNull());
                continue;
            }
            ASSERT_FALSE(element.isNull());
            EXPECT_EQ(c.attribute ? element.attribute(QLatin1String(c.attribute)) : element.text(), QLatin1String(c.value));
        }
    });
}

TEST(KyPaneLayout, ActivityItemsKeepTheirTypesAndOrder)
{
    runBars([](KyMainWindow*, KyPaneMgr* panes) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString in = dir.filePath(QStringLiteral("in.ksx"));
        const QString out = dir.filePath(QStringLiteral("out.ksx"));
        ASSERT_TRUE(kyWriteText(in, kyLayoutFile(QStringLiteral(
                                        "<Layout Label=\"B\"><Actions><Separator/><Action Class=\"KyOne\"/>"
                                        "<CustomAction Name=\"Two\"/></Actions></Layout>"))));
        ASSERT_EQ(panes->restoreLayout(in), 0u);
        KyPaneLayout* layout = panes->getLayout(1);
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->getNumActivityActionItems(), 3);
        // The file lists a separator, an action and a custom action, which is the order of the
        // type numbers 0, 1 and 2, so the index of an item can stand for its type.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(int(layout->getActivityActionItem(i)->type()), i);
        ASSERT_EQ(panes->saveLayout(out), 0u);
        QDomDocument doc;
        const QDomElement actions = kyWrittenLayout(doc, out).firstChildElement(QStringLiteral("Actions"));
        // Each entry is the tag followed by its Class and its Name. A missing attribute adds
        // nothing, so the three read Separator, ActionKyOne and CustomActionTwo.
        QStringList tags;
        for (QDomElement e = actions.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            tags << e.tagName() + e.attribute(QStringLiteral("Class")) + e.attribute(QStringLiteral("Name"));
        EXPECT_EQ(tags, (QStringList{QStringLiteral("Separator"), QStringLiteral("ActionKyOne"), QStringLiteral("CustomActionTwo")}));
        // A copy is an item of its own, with the same type and action.
        const KyActivityActionItem copy(*layout->getActivityActionItem(1));
        EXPECT_EQ(copy.type(), KyActivityActionItem::Action);
        EXPECT_EQ(copy.getAction(), QStringLiteral("KyOne"));
    });
}

TEST(KyPaneLayout, ReadingTheWholeFile)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("in.ksx"));
        panes->removeAllLayouts();
        panes->createLayout(QStringLiteral("Kept"), QString());
        // A missing file gives 0x200 and XML that breaks off gives 0x204. Either way the layouts
        // held before stay as they are.
        EXPECT_EQ(panes->restoreLayout(dir.filePath(QStringLiteral("missing.ksx"))), 0x200u);
        ASSERT_TRUE(kyWriteText(path, QStringLiteral("<KavStudioLayout><Layout")));
        EXPECT_EQ(panes->restoreLayout(path), 0x204u);
        // Well-formed XML with another root is no error: the result is 0 and nothing is taken from
        // it, although it contains a Layout. A result of 0 thus doesn't prove that layouts were
        // read.
        ASSERT_TRUE(kyWriteText(path, QStringLiteral("<Other><Layout Label=\"X\"/></Other>")));
        EXPECT_EQ(panes->restoreLayout(path), 0u);
        ASSERT_EQ(panes->getNumLayouts(), 1);
        EXPECT_EQ(panes->getLayout(0)->label(), QStringLiteral("Kept"));

        // No active name, or one that names no layout: the first. No bar element: the bar is on.
        window->setAlwaysOnTop(true);
        // The list goes in where %1 stands, after both layouts. An ActiveLayout element is
        // therefore found wherever it is in the root, and not just ahead of the layouts.
        const QString two = QStringLiteral("<KavStudioLayout><Layout Label=\"P\"/><Layout Label=\"Q\"/>%1</KavStudioLayout>");
        for (const QString& active : {QString(), QStringLiteral("<ActiveLayout Name=\"None\"/>")}) {
            ASSERT_TRUE(kyWriteText(path, two.arg(active)));
            EXPECT_EQ(panes->restoreLayout(path), 0u);
            EXPECT_EQ(panes->getActiveLayoutIndex(), 0);
            EXPECT_TRUE(panes->isActivityBarEnabled());
            // Switched on before the loop, so the first round shows that a file without the
            // element turns it off and doesn't leave it alone.
            EXPECT_FALSE(window->isAlwaysOnTop());
        }
        ASSERT_TRUE(kyWriteText(path, two.arg(QStringLiteral("<ActiveLayout Name=\"Q\"/><AlwaysOnTop On=\"yes\"/>"))));
        EXPECT_EQ(panes->restoreLayout(path), 0u);
        EXPECT_EQ(panes->getActiveLayoutIndex(), 1);
        EXPECT_TRUE(window->isAlwaysOnTop());
        window->setAlwaysOnTop(false);

        // The right root without any layout does replace the old list, unlike a file with another
        // root. Nothing is left to activate, so the result is 0, the list is empty and a warning
        // comes from setActiveLayout().
        KyMessageCatcher catcher;
        ASSERT_TRUE(kyWriteText(path, QStringLiteral("<KavStudioLayout/>")));
        EXPECT_EQ(panes->restoreLayout(path), 0u);
        EXPECT_EQ(panes->getNumLayouts(), 0);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyPaneMgr::setActiveLayout()")));
    });
}

TEST(KyPaneLayout, RestoringDocksFloatsAndFoldsTheGroups)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        window->show();
        QCoreApplication::processEvents();
        ASSERT_GE(panes->getNumPanes(), 4);
        ASSERT_GE(panes->getNumPaneGroups(), 4);
        // Pane records name a pane by its class, so the name is taken from the pane itself. The
        // test then depends on the number of panes and not on which ones the application
        // registers.
        const auto cls = [&](int i) { return QLatin1String(panes->getPane(i)->metaObject()->className()); };
        // Two records of column 0 with the indexes 1 and 0, a third of column 1, a floating one,
        // and records of panes and bars that do not exist.
        const QString layout = QStringLiteral(
            "<Layout Label=\"B\">"
            "<PaneGroup AutoHidden=\"no\" Location=\"Right\" Column=\"0\" Index=\"1\" PreferredDepth=\"320\" "
            "MinimizeColumn=\"no\" PreferredLength=\"200\"><Pane Class=\"%1\" Current=\"yes\"/></PaneGroup>"
            "<PaneGroup AutoHidden=\"no\" Location=\"Right\" Column=\"0\" Index=\"0\" PreferredDepth=\"320\" "
            "MinimizeColumn=\"no\" PreferredLength=\"150\"><Pane Class=\"%2\" Current=\"yes\"/>"
            "<Pane Class=\"NoSuchPane\" Current=\"no\"/></PaneGroup>"
            "<PaneGroup AutoHidden=\"no\" Location=\"Right\" Column=\"1\" Index=\"0\" PreferredDepth=\"300\" "
            "MinimizeColumn=\"no\" PreferredLength=\"150\"><Pane Class=\"%3\" Current=\"yes\"/></PaneGroup>"
            "<PaneGroup AutoHidden=\"no\" Location=\"Undocked\" Left=\"300\" Top=\"200\" Width=\"360\" Height=\"420\">"
            "<Pane Class=\"%4\" Current=\"yes\"/></PaneGroup>"
            "<ToolBar Name=\"NoSuchBar\" Index=\"0\" Location=\"Top\"/>"
            "<Pane Class=\"NoSuchPane\"/></Layout>\n")
                                   .arg(cls(0), cls(1), cls(2), cls(3));
        ASSERT_NO_FATAL_FAILURE(kyRestoreLayouts(panes, layout));

        KyDockArea* right = window->getRightDockArea();
        // The records of column 0 share one column and the record of column 1 makes the second.
        // The names of the pane and the toolbar that don't exist add nothing.
        ASSERT_EQ(right->getNumColumns(), 2);
        const QList<KyDockWindow*> first = right->getColumnWindows(0);
        ASSERT_EQ(first.size(), 2);
        // The record decides which group is used, by its place in the layout, and Index decides
        // where that group stands. The second record has index 0, so group 1 comes first, and the
        // first record has index 1, so group 0 follows.
        EXPECT_EQ(first.at(0), panes->getPaneGroup(1));
        EXPECT_EQ(first.at(1), panes->getPaneGroup(0));
        EXPECT_EQ(right->getColumnWindows(1), QList<KyDockWindow*>{panes->getPaneGroup(2)});
        EXPECT_EQ(right->getColumn(0)->getPreferredDepth(), 320);
        EXPECT_EQ(right->getColumn(1)->getPreferredDepth(), 300);
        KyPaneGroup* floating = panes->getPaneGroup(3);
        // Left, Top, Width and Height of the record become the geometry of the window as they are,
        // here 300, 200, 360 and 420.
        EXPECT_FALSE(floating->isDocked());
        EXPECT_EQ(floating->geometry(), QRect(300, 200, 360, 420));
        EXPECT_EQ(floating->getCurrentPane(), panes->getPane(3));
    });
}

TEST(KyPaneLayout, RestoringMinimisesTheColumnsSetsTheLengthsAndSkipsRecordsBeyondTheGroups)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        // Tall enough for both groups of the open column, which ask for 400 + 350 = 750. In a
        // shorter window they couldn't both have their length.
        window->resize(1200, 1000);
        window->show();
        QCoreApplication::processEvents();
        ASSERT_GE(panes->getNumPanes(), 4);
        const int groups = panes->getNumPaneGroups();
        ASSERT_GE(groups, 4);
        const auto cls = [&](int i) { return QLatin1String(panes->getPane(i)->metaObject()->className()); };
        // The chained arg() calls fill the lowest placeholder that is left, so they follow the
        // text, with the minimize flag before the length. The parameters are in another order,
        // which is easy to mix up when one is added.
        const auto docked = [](int column, int index, int length, const char* minimize, const QString& pane) {
            return QStringLiteral("<PaneGroup AutoHidden=\"no\" Location=\"Left\" Column=\"%1\" Index=\"%2\" "
                                  "PreferredDepth=\"240\" MinimizeColumn=\"%3\" PreferredLength=\"%4\">"
                                  "<Pane Class=\"%5\" Current=\"yes\"/></PaneGroup>")
                .arg(column)
                .arg(index)
                .arg(QLatin1String(minimize))
                .arg(length)
                .arg(pane);
        };
        // Two groups of an open column, one of a folded column; then empty records up to the
        // number of groups, and one more, beyond them, that would dock a fourth pane on the right.
        QString layout = QStringLiteral("<Layout Label=\"B\">") + docked(0, 0, 400, "no", cls(0)) +
                         docked(0, 1, 350, "no", cls(1)) + docked(1, 0, 210, "yes", cls(2));
        // Three records exist already. With 6 groups, for example, this adds records for n = 3, 4
        // and 5, and the record appended after the loop is the seventh, for which there is no
        // group.
        for (int n = 3; n < groups; ++n)
            layout += QStringLiteral("<PaneGroup AutoHidden=\"no\" Location=\"Undocked\"/>");
        layout += QStringLiteral("<PaneGroup AutoHidden=\"no\" Location=\"Right\" Column=\"0\" Index=\"0\" "
                                 "PreferredDepth=\"300\" MinimizeColumn=\"no\" PreferredLength=\"150\">"
                                 "<Pane Class=\"%1\" Current=\"yes\"/></PaneGroup></Layout>\n")
                      .arg(cls(3));
        ASSERT_NO_FATAL_FAILURE(kyRestoreLayouts(panes, layout));

        KyDockArea* left = window->getLeftDockArea();
        ASSERT_EQ(left->getNumColumns(), 2);
        EXPECT_EQ(left->getColumnWindows(0), (QList<KyDockWindow*>{panes->getPaneGroup(0), panes->getPaneGroup(1)}));
        EXPECT_EQ(left->getColumnWindows(1), QList<KyDockWindow*>{panes->getPaneGroup(2)});
        EXPECT_FALSE(left->getColumn(0)->isMinimized());
        EXPECT_TRUE(left->getColumn(1)->isMinimized());
        EXPECT_EQ(left->getColumn(1)->getPreferredDepth(), 240);
        // The lengths come after the whole edge is docked, so each group keeps its own (above its
        // minimum, which would win).
        ASSERT_LT(panes->getPaneGroup(0)->getMinimumLength(), 400);
        ASSERT_LT(panes->getPaneGroup(1)->getMinimumLength(), 350);
        EXPECT_EQ(panes->getPaneGroup(0)->getLength(), 400);
        EXPECT_EQ(panes->getPaneGroup(1)->getLength(), 350);

        // The record beyond the groups is skipped as a whole: no column appears on the right and
        // its pane isn't shown.
        EXPECT_EQ(window->getRightDockArea()->getNumColumns(), 0);
        EXPECT_FALSE(panes->getPane(3)->isVisible());
        for (int n = 0; n < groups; ++n) {
            SCOPED_TRACE(n);
            // Groups 0 to 2 got a pane each from the first three records. The empty records leave
            // the groups from 3 on without any pane.
            EXPECT_EQ(panes->getPaneGroup(n)->getNumPanes() > 0, n < 3);
        }
    });
}

TEST(KyPaneLayout, RestoringLeavesTheToolAndTheCameraWhenTheLayoutNamesOnesThatAreGone)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        KyViewportMgr* views = window->getViewportMgr();
        ASSERT_NE(views, nullptr);
        ASSERT_GE(views->getNumTools(), 2);
        ASSERT_NE(views->getViewport(0), nullptr);
        Ky3DViewport* view = views->getViewport(0)->get3DViewport();
        ASSERT_NE(view, nullptr);
        // Gathered into a list so that a camera can be named by its index in the table below.
        QList<KyCamera*> cameras;
        for (QListIterator<KyCamera*> it = views->getViewportCameras(); it.hasNext();)
            cameras << it.next();
        ASSERT_GE(cameras.size(), 2);
        // Starting from tool 0 and camera 0, the first case has to move both to 1. The two cases
        // after it then prove that unknown and empty names leave them at 1.
        views->setActiveTool(views->getTool(0));
        view->setCamera(cameras.at(0));
        const QString tool1 = QLatin1String(views->getTool(1)->metaObject()->className());

        // In turn: each case finds the view as the one before left it.
        const struct {
            const char* name;
            QString tool;
            QString camera;
            int toolAfter;
            int cameraAfter;
        } cases[] = {
            {"both there", tool1, cameras.at(1)->objectName(), 1, 1},
            {"both gone", QStringLiteral("KyNoSuchTool"), QStringLiteral("No Such Camera"), 1, 1},
            {"none named", QString(), QString(), 1, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The tool is matched by class name and the camera by object name. Both names go in
            // with one arg() call, so a percent sign in a camera's name isn't taken for a
            // placeholder.
            ASSERT_NO_FATAL_FAILURE(kyRestoreLayouts(panes, QStringLiteral("<Layout Label=\"B\"><ViewTool>%1</ViewTool>"
                                                                           "<Viewports><View Index=\"0\" Camera=\"%2\"/>"
                                                                           "</Viewports></Layout>\n")
                                                                .arg(c.tool, c.camera)));
            EXPECT_EQ(views->getActiveTool(), views->getTool(c.toolAfter));
            EXPECT_EQ(view->getCamera(), cameras.at(c.cameraAfter));
        }
    });
}

TEST(KyPaneLayout, DockedToolBarRecordsLandInTheirAreaAtTheirIndex)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        window->resize(1200, 900);
        window->show();
        // Made in this order, each in the top area, and each with a button so that it has a width.
        for (const char* name : {"One", "Two", "Three", "Four"}) {
            KyToolBar* bar = panes->createToolBar(QLatin1String(name));
            ASSERT_NE(bar, nullptr);
            bar->insertAction(QStringLiteral("KyOpenAction"));
        }
        QCoreApplication::processEvents();
        // The records are out of order on purpose of the check: One comes first but has index 2,
        // after Two with 0 and Three with 1. The bars must stand as Two, Three, One, which is
        // neither the order of the records nor the order in which the bars were made.
        const QString layout = QStringLiteral(
            "<Layout Label=\"B\">"
            "<ToolBar Name=\"One\" Index=\"2\" Location=\"Top\"/>"
            "<ToolBar Name=\"Four\" Index=\"0\" Location=\"Left\"/>"
            "<ToolBar Name=\"Two\" Index=\"0\" Location=\"Top\"/>"
            "<ToolBar Name=\"Three\" Index=\"1\" Location=\"Top\"/>"
            "</Layout>\n");
        ASSERT_NO_FATAL_FAILURE(kyRestoreLayouts(panes, layout));

        const auto bar = [panes](const char* name) { return panes->findToolBar(QLatin1String(name)); };
        for (const char* name : {"One", "Two", "Three"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(bar(name)->isVisible());
            EXPECT_EQ(window->toolBarArea(bar(name)), Qt::TopToolBarArea);
            EXPECT_EQ(bar(name)->orientation(), Qt::Horizontal);
        }
        EXPECT_LT(bar("Two")->x(), bar("Three")->x());
        EXPECT_LT(bar("Three")->x(), bar("One")->x());
        EXPECT_TRUE(bar("Four")->isVisible());
        EXPECT_EQ(window->toolBarArea(bar("Four")), Qt::LeftToolBarArea);
        // A bar that moves to a side area turns vertical.
        EXPECT_EQ(bar("Four")->orientation(), Qt::Vertical);

        // Memorised again, each stands at its index.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("out.ksx"));
        // Layout B is active, so saving takes the places from the window as it is now and doesn't
        // repeat the records read.
        ASSERT_EQ(panes->saveLayout(path), 0u);
        QDomDocument doc;
        const QDomElement written = kyWrittenLayout(doc, path);
        QStringList records;
        for (QDomElement e = written.firstChildElement(QStringLiteral("ToolBar")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("ToolBar"))) {
            const QString name = e.attribute(QStringLiteral("Name"));
            // The main window has other bars, which may have records as well, so just the four
            // made here are kept.
            if (name == QLatin1String("One") || name == QLatin1String("Two") || name == QLatin1String("Three") ||
                name == QLatin1String("Four"))
                records << name + QLatin1Char(':') + e.attribute(QStringLiteral("Location")) +
                               e.attribute(QStringLiteral("Index"));
        }
        // The order in which the records are written isn't checked, just area and index. Sorting
        // gives a fixed order, for example One:Top2 for index 2 in the top area.
        records.sort();
        EXPECT_EQ(records, (QStringList{QStringLiteral("Four:Left0"), QStringLiteral("One:Top2"),
                                        QStringLiteral("Three:Top1"), QStringLiteral("Two:Top0")}));
    });
}

// Records the moments a pane group stood on screen as a window of its own, and the native windows
// made for the groups.
class KyGroupWindowCounter : public QObject
{
public:
    // Counts Show events of groups that have no parent window at that moment, which is what a user
    // would see as a flash on the screen.
    int shownAsWindows = 0;
    // Counts changes of a group's window id. A group that is taken out of its parent and put back
    // can get a native window without being shown, which the other count would miss.
    int nativeWindows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees the events of all its objects, so
        // everything that isn't a pane group is sorted out first.
        auto* group = qobject_cast<KyPaneGroup*>(watched);
        if (group && event->type() == QEvent::Show && group->isWindow())
            ++shownAsWindows;
        if (group && event->type() == QEvent::WinIdChange)
            ++nativeWindows;
        return false;
    }
};

TEST(KyPaneLayout, ASwitchBetweenDockedLayoutsNeverPutsAGroupOnScreenAsAWindow)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        window->show();
        QCoreApplication::processEvents();
        ASSERT_GE(panes->getNumPanes(), 3);
        const auto cls = [&](int i) { return QLatin1String(panes->getPane(i)->metaObject()->className()); };
        // The same three groups docked on other edges in each layout; a group leaves its column
        // and comes back to another on every switch.
        const auto group = [](const char* edge, int index, const QString& pane) {
            // The edge, the index and the pane vary; the column is 0 throughout, so each edge has
            // at most one column.
            return QStringLiteral("<PaneGroup AutoHidden=\"no\" Location=\"%1\" Column=\"0\" Index=\"%2\" "
                                  "PreferredDepth=\"220\" MinimizeColumn=\"no\" PreferredLength=\"150\">"
                                  "<Pane Class=\"%3\" Current=\"yes\"/></PaneGroup>")
                .arg(QLatin1String(edge))
                .arg(index)
                .arg(pane);
        };
        // With A at 0, C is 1 and D is 2. C has groups 0 and 1 on the left and group 2 on the
        // right; D has group 0 on the right, 1 at the bottom and 2 on the left. Each group changes
        // its edge in both directions.
        const QString layouts =
            QStringLiteral("<Layout Label=\"C\">") + group("Left", 0, cls(0)) + group("Left", 1, cls(1))
            + group("Right", 0, cls(2)) + QStringLiteral("</Layout>\n<Layout Label=\"D\">") + group("Right", 0, cls(0))
            + group("Bottom", 0, cls(1)) + group("Left", 0, cls(2)) + QStringLiteral("</Layout>\n");
        ASSERT_NO_FATAL_FAILURE(kyRestoreLayouts(panes, layouts, QStringLiteral("C")));

        // Made after the layouts were read, so the first placing of the groups isn't counted. What
        // counts is the switch to D and the one back to C.
        KyGroupWindowCounter counter;
        qApp->installEventFilter(&counter);
        evaluateBars(QStringLiteral("var panes = MainWindow.getPaneMgr(); panes.setActiveLayout(2);"));
        // A copy of the numbers after the first switch. The counter runs on, and with the copy a
        // failure tells which of the two switches caused it.
        const int toD[] = {counter.shownAsWindows, counter.nativeWindows};
        ASSERT_EQ(panes->getActiveLayoutIndex(), 2);
        EXPECT_EQ(window->getRightDockArea()->getColumnWindows(0), QList<KyDockWindow*>{panes->getPaneGroup(0)});
        EXPECT_EQ(window->getBottomDockArea()->getColumnWindows(0), QList<KyDockWindow*>{panes->getPaneGroup(1)});
        EXPECT_EQ(window->getLeftDockArea()->getColumnWindows(0), QList<KyDockWindow*>{panes->getPaneGroup(2)});
        evaluateBars(QStringLiteral("panes.setActiveLayout(1);"));
        qApp->removeEventFilter(&counter);
        ASSERT_EQ(panes->getActiveLayoutIndex(), 1);
        EXPECT_EQ(window->getLeftDockArea()->getColumnWindows(0),
                  (QList<KyDockWindow*>{panes->getPaneGroup(0), panes->getPaneGroup(1)}));
        EXPECT_EQ(window->getRightDockArea()->getColumnWindows(0), QList<KyDockWindow*>{panes->getPaneGroup(2)});
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(panes->getPaneGroup(i)->isDocked());
            EXPECT_TRUE(panes->getPaneGroup(i)->isVisible());
            EXPECT_EQ(panes->getPaneGroup(i)->getCurrentPane(), panes->getPane(i));
        }
        EXPECT_EQ(toD[0], 0);
        EXPECT_EQ(toD[1], 0);
        EXPECT_EQ(counter.shownAsWindows, 0);
        EXPECT_EQ(counter.nativeWindows, 0);
    });
}

TEST(KyPaneLayout, ASwitchKeepsEachLayoutsViews)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        KyViewportMgr* views = window->getViewportMgr();
        ASSERT_NE(views, nullptr);
        ASSERT_NE(views->getViewport(0), nullptr);
        // The same viewport is looked at through the whole test. The layout changes how many views
        // are shown and how this one is set, and the pointer is expected to stay valid.
        Ky3DViewport* view = views->getViewport(0)->get3DViewport();
        ASSERT_NE(view, nullptr);
        panes->removeAllLayouts();
        evaluateBars(QStringLiteral("var panes = MainWindow.getPaneMgr();"
                                    "panes.createLayout('A', ''); panes.createLayout('B', '');"));
        ASSERT_EQ(panes->getActiveLayoutIndex(), 0);
        // These changes are made to the live views while A is active, and A isn't told of them.
        // They get into A when the switch away from it memorises the window.
        views->setLayout(KyViewportMgr::FOUR_PANE);
        view->setAxesOn(true);
        view->setFloorStyle(Ky3DViewport::NO_FLOOR);
        view->setBackground(QColor(10, 20, 30));

        // B has never been seen: its views come with the defaults.
        evaluateBars(QStringLiteral("panes.setActiveLayout(1)"));
        EXPECT_EQ(views->getLayout(), KyViewportMgr::SINGLE_PANE);
        EXPECT_FALSE(view->getAxesOn());
        EXPECT_EQ(view->getFloorStyle(), Ky3DViewport::WIRE_FLOOR);
        EXPECT_EQ(view->getBackground(), QColor(Qt::white));

        // Going back shows that A kept its four panes, axes, missing floor and colour, and that
        // the defaults applied for B didn't leak into it.
        evaluateBars(QStringLiteral("panes.setActiveLayout(0)"));
        EXPECT_EQ(views->getLayout(), KyViewportMgr::FOUR_PANE);
        EXPECT_TRUE(view->getAxesOn());
        EXPECT_EQ(view->getFloorStyle(), Ky3DViewport::NO_FLOOR);
        EXPECT_EQ(view->getBackground(), QColor(10, 20, 30));
    });
}

TEST(KyPaneLayout, OutOfRangeNumbersInTheRecordsRestoreWithoutHarm)
{
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        window->show();
        QCoreApplication::processEvents();
        ASSERT_GE(panes->getNumPanes(), 3);
        const auto cls = [&](int i) { return QLatin1String(panes->getPane(i)->metaObject()->className()); };
        // The numbers lie outside the sensible range in several ways: negative columns and sizes,
        // the largest 32-bit signed and unsigned values as indexes, and a dimension that fits in
        // no 32-bit number. The first group still has to land in column 0 on the left, in spite of
        // column -7.
        const QString layout = QStringLiteral(
            "<Layout Label=\"B\">"
            "<PaneGroup AutoHidden=\"no\" Location=\"Left\" Column=\"-7\" Index=\"2147483647\" PreferredDepth=\"-50\" "
            "MinimizeColumn=\"yes\" PreferredLength=\"2147483647\"><Pane Class=\"%1\" Current=\"yes\"/></PaneGroup>"
            "<PaneGroup AutoHidden=\"yes\" Location=\"Top\" Width=\"-3\" Height=\"99999999\" Column=\"-4\" "
            "AutoHideIndex=\"4294967295\" ColumnDimension=\"99999999999\"><Pane Class=\"%2\" Current=\"yes\"/></PaneGroup>"
            "<PaneGroup AutoHidden=\"no\" Location=\"Nowhere\" Column=\"3\" Index=\"-1\"><Pane Class=\"%3\" Current=\"yes\"/></PaneGroup>"
            "<ToolBar Name=\"Main\" Index=\"-9\" Location=\"Right\"/>"
            "</Layout>\n")
                                   .arg(cls(0), cls(1), cls(2));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("in.ksx"));
        ASSERT_TRUE(kyWriteText(path, kyLayoutFile(layout, QStringLiteral("B"))));
        ASSERT_EQ(panes->restoreLayout(path), 0u);
        QCoreApplication::processEvents();
        ASSERT_EQ(panes->getActiveLayoutIndex(), 1);
        EXPECT_EQ(window->getLeftDockArea()->getColumnWindows(0), QList<KyDockWindow*>{panes->getPaneGroup(0)});
        // A docked record of no known edge floats with its pane.
        EXPECT_FALSE(panes->getPaneGroup(2)->isDocked());
        EXPECT_EQ(panes->getPaneGroup(2)->getCurrentPane(), panes->getPane(2));
        // And what was restored is memorised and written again.
        ASSERT_EQ(panes->saveLayout(path), 0u);
        // The save went to the path the layout was read from, so this reads the new file. The
        // check is just that it is well-formed XML, and the numbers in it are left open.
        QDomDocument doc;
        EXPECT_TRUE(bool(doc.setContent(kyReadText(path))));
    });
}

TEST(KyPaneLayout, ToolBarsAreSwitchedOnAndOffPerLayout)
{
    runBars([](KyMainWindow*, KyPaneMgr*) {
        // Five answers in turn: a new bar is off, a bar that doesn't exist can't be switched on,
        // Bar79 is on after the first call and after the second, and one call switches it off.
        // Switching on twice isn't counted, so it takes no second call to undo.
        const QJSValue answers = evaluateBars(QStringLiteral(
            "var panes = MainWindow.getPaneMgr(); panes.removeAllLayouts();"
            "var l = panes.createLayout('A', ''); panes.createToolBar('Bar79');"
            "var a = [l.isToolBarEnabled('Bar79')];"
            "l.setToolbarEnabled('NoSuchBar', true); a.push(l.isToolBarEnabled('NoSuchBar'));"
            "l.setToolbarEnabled('Bar79', true); a.push(l.isToolBarEnabled('Bar79'));"
            "l.setToolbarEnabled('Bar79', true); a.push(l.isToolBarEnabled('Bar79'));"
            "l.setToolbarEnabled('Bar79', false); a.push(l.isToolBarEnabled('Bar79'));"
            "a.join(',')"));
        EXPECT_EQ(answers.toString(), QStringLiteral("false,false,true,true,false"));
    });
}

namespace {

QString kyOneLayoutFile(const QString& label)
{
    // Without an ActiveLayout element the first layout becomes active, and here that is the single
    // one. Its label then tells which file was read.
    return QStringLiteral("<KavStudioLayout Version=\"1.0.0.0\"><Layout Label=\"%1\"/></KavStudioLayout>\n").arg(label);
}

// A null string when no layout is active.
QString kyActiveLabel(KyPaneMgr* panes)
{
    const KyPaneLayout* active = panes->getActiveLayout();
    return active ? active->label() : QString();
}

} // namespace

TEST(KyPaneMgr, AtTheStartTheSessionLayoutIsReadElseTheShippedBasicOne)
{
    // The real start: a session file that cannot be read, and the shipped one beside it.
    const QString layouts = KyTestHome::path() + QStringLiteral("/resources/layouts");
    // The folder and both files have to exist before runBars, since the application reads its
    // layouts while it starts.
    ASSERT_TRUE(QDir().mkpath(layouts));
    ASSERT_TRUE(kyWriteText(layouts + QStringLiteral("/user.ksx"), QStringLiteral("<KavStudioLayout><Layout")));
    ASSERT_TRUE(kyWriteText(layouts + QStringLiteral("/basic.ksx"), kyOneLayoutFile(QStringLiteral("Basic"))));
    runBars([&](KyMainWindow*, KyPaneMgr* panes) {
        ASSERT_EQ(QDir(kyApp->getResourcesPath() + QStringLiteral("/layouts")).absolutePath(), QDir(layouts).absolutePath());
        EXPECT_EQ(panes->getSessionLayout(), kyApp->getResourcesPath() + QStringLiteral("/layouts/user.ksx"));
        // The session file breaks off, so the start has fallen back on basic.ksx.
        EXPECT_EQ(kyActiveLabel(panes), QStringLiteral("Basic"));

        struct Case
        {
            const char* name;
            // The session file's text; null for no file.
            const char* session;
            // Other files of the layouts folder, name and text.
            std::vector<std::pair<const char*, const char*>> files;
            const char* active;
        };
        // The cases hold bare pointers to characters, so these arrays must live as long as the
        // table does.
        const QByteArray basic = kyOneLayoutFile(QStringLiteral("Basic")).toUtf8();
        const QByteArray upper = kyOneLayoutFile(QStringLiteral("Upper")).toUtf8();
        // The fallback depends on the result of reading. "<Other/>" is read without an error, so
        // basic.ksx isn't tried and Kept stays. A missing or broken session file does lead to it,
        // in any mix of capital and small letters, with the exact name preferred. Basic.ksx.old
        // doesn't match, as the whole name has to.
        const Case cases[] = {
            {"a readable session file", "<KavStudioLayout><Layout Label=\"Session\"/></KavStudioLayout>",
             {{"basic.ksx", basic.constData()}}, "Session"},
            {"no session file", nullptr, {{"basic.ksx", basic.constData()}}, "Basic"},
            {"broken XML", "<KavStudioLayout><Layout", {{"basic.ksx", basic.constData()}}, "Basic"},
            {"a session file of another kind is read", "<Other/>", {{"basic.ksx", basic.constData()}}, "Kept"},
            {"the basic file in other letters", nullptr, {{"Basic.ksx", upper.constData()}}, "Upper"},
            {"the exact name comes first", nullptr, {{"BASIC.KSX", upper.constData()}, {"basic.ksx", basic.constData()}},
             "Basic"},
            {"a name that only begins alike", nullptr, {{"Basic.ksx.old", upper.constData()}}, "Kept"},
            {"nothing to read", nullptr, {}, "Kept"},
        };
        for (const Case& c : cases) {
            // The folder is emptied for each case, or files of an earlier one would be found.
            QDir(layouts).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(layouts));
            if (c.session)
                ASSERT_TRUE(kyWriteText(panes->getSessionLayout(), QString::fromUtf8(c.session)));
            for (const auto& [name, text] : c.files)
                ASSERT_TRUE(kyWriteText(layouts + QLatin1Char('/') + QLatin1String(name), QString::fromUtf8(text)));
            // Kept is a marker: if it is still active after the slot has run, no layout was read.
            panes->removeAllLayouts();
            panes->createLayout(QStringLiteral("Kept"), QString());
            // The slot that the application's start calls.
            ASSERT_TRUE(QMetaObject::invokeMethod(panes, "restoreLayout"));
            EXPECT_EQ(kyActiveLabel(panes), QLatin1String(c.active)) << c.name;
        }
    });
}

TEST(KyPaneMgr, ASessionLayoutSetWhileTheApplicationRunsIsReadAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString other = dir.filePath(QStringLiteral("other.ksx"));
    const QString closing = dir.filePath(QStringLiteral("closing.ksx"));
    const QString missing = dir.filePath(QStringLiteral("missing.ksx"));
    ASSERT_TRUE(kyWriteText(other, kyOneLayoutFile(QStringLiteral("Other"))));
    ASSERT_TRUE(kyWriteText(closing, kyOneLayoutFile(QStringLiteral("Closing"))));
    QString atClose;
    runBars([&](KyMainWindow*, KyPaneMgr* panes) {
        panes->removeAllLayouts();
        panes->createLayout(QStringLiteral("Kept"), QString());
        const QString session = panes->getSessionLayout();
        evaluateBars(QStringLiteral("var panes = MainWindow.getPaneMgr();"));
        // The same path again reads nothing.
        EXPECT_EQ(evaluateBars(QStringLiteral("panes.setSessionLayout(panes.getSessionLayout())")).toInt(), 0);
        EXPECT_EQ(kyActiveLabel(panes), QStringLiteral("Kept"));
        EXPECT_EQ(panes->getSessionLayout(), session);

        // scriptLiteral() makes the path a literal of the script, so that characters which mean
        // something there can't break the code.
        const auto set = [](const QString& path) {
            return evaluateBars(QStringLiteral("panes.setSessionLayout(%1)").arg(KyApp::scriptLiteral(path))).toInt();
        };
        EXPECT_EQ(set(other), 0);
        EXPECT_EQ(kyActiveLabel(panes), QStringLiteral("Other"));
        // The path is taken over even though its file is missing, and just the result reports the
        // failure. The layouts in use stay those of the last file that could be read.
        EXPECT_EQ(set(missing), 0x200);
        EXPECT_EQ(evaluateBars(QStringLiteral("panes.getSessionLayout()")).toString(), missing);
        EXPECT_EQ(kyActiveLabel(panes), QStringLiteral("Other"));

        // While the application closes the path is only kept: it is where the layouts go.
        QObject::connect(kyApp, &KyApp::closing, panes, [&atClose, closing, panes]() {
            const int result =
                evaluateBars(QStringLiteral("panes.setSessionLayout(%1)").arg(KyApp::scriptLiteral(closing))).toInt();
            atClose = QString::number(result) + QLatin1Char(' ') + kyActiveLabel(panes) + QLatin1Char(' ') +
                      panes->getSessionLayout();
        });
    });
    // The file at the new path holds a layout named Closing, yet the active one is still Other, so
    // the file wasn't read. The result is 0 and the path is the new one. Had the signal not come,
    // the string would be empty.
    EXPECT_EQ(atClose, QStringLiteral("0 Other ") + closing);
}

TEST(KyPaneMgr, ClosingTheMainWindowWritesEveryLayoutToTheSessionFile)
{
    QString written;
    QString session;
    runBars([&](KyMainWindow* window, KyPaneMgr* panes) {
        session = panes->getSessionLayout();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(session).absolutePath()));
        // Makes sure that the file read below was written by the closing and isn't left from an
        // earlier run.
        ASSERT_FALSE(QFileInfo::exists(session));
        panes->removeAllLayouts();
        evaluateBars(QStringLiteral("var panes = MainWindow.getPaneMgr();"
                                    "panes.createLayout('First', ''); panes.createLayout('Second', '');"
                                    "panes.setActiveLayout(1);"));
        window->show();
        QCoreApplication::processEvents();
        // The text is read straight after close(), with no event loop between, so the file has to
        // be complete by the time close() returns.
        window->close();
        written = kyReadText(session);
    });
    // Read again after the application has ended, so the end of the application must have left the
    // file with both layouts in it.
    const QString facts = kyPythonLayoutFacts(session);
    EXPECT_TRUE(facts.contains(QStringLiteral("children ActivityBar,ActiveLayout,AlwaysOnTop,Layout,Layout\n"))) << facts.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<ActiveLayout Name=\"Second\"/>"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<Layout Label=\"First\">")));
}

TEST(KyPaneMgr, ASaveThatCannotBeWrittenGivesUnableToOpenAndKeepsTheOldFile)
{
    runBars([](KyMainWindow*, KyPaneMgr* panes) {
        panes->removeAllLayouts();
        panes->createLayout(QStringLiteral("New"), QString());
        evaluateBars(QStringLiteral("var panes = MainWindow.getPaneMgr();"));
        struct Case
        {
            const char* name;
            const char* folder;
            // Returns the object that makes writes fail as long as it lives, or null when the
            // folder itself has been locked and nothing needs undoing.
            std::function<std::unique_ptr<KyAppWritesFail>(const QString& folder)> deny;
        };
        // Root writes into any folder whatever its bits, so the first case fails the writes
        // themselves, as a full disk does; the second takes away root's right to pass the bits,
        // which lasts for the rest of this process, so it comes last.
        const Case cases[] = {
            {"a full disk", "full", [](const QString&) { return std::make_unique<KyAppWritesFail>(); }},
            {"a folder that cannot be written", "locked",
             [](const QString& folder) {
                 EXPECT_TRUE(KyTestHome::denyWrites(folder));
                 return std::unique_ptr<KyAppWritesFail>();
             }},
        };
        for (const Case& c : cases) {
            const QString folder = KyTestHome::path() + QStringLiteral("/unwritable/") + QLatin1String(c.folder);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + QStringLiteral("/user.ksx");
            // The whole content is compared byte for byte afterwards, so a file that was emptied
            // or partly written over would show.
            const QByteArray old = kyOneLayoutFile(QStringLiteral("Old")).toUtf8() + QByteArray(5000, ' ');
            ASSERT_TRUE(KyTestHome::writeFile(path, old));
            int result = 0;
            {
                // The inner block ends the failure right after the save. Writes must work again
                // before the next case makes its folder and its old file.
                const std::unique_ptr<KyAppWritesFail> failing = c.deny(folder);
                result = evaluateBars(QStringLiteral("panes.saveLayout(%1)").arg(KyApp::scriptLiteral(path))).toInt();
            }
            EXPECT_EQ(result, 0x200) << c.name;
            EXPECT_EQ(KyTestHome::readFile(path), old) << c.name;
            // Nothing else may be left in the folder. Hidden files are listed too, so a temporary
            // file with a leading dot would be found.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("user.ksx")}) << c.name;
        }
    });
}

TEST(KyPaneLayout, TheShippedBasicLayoutIsALayoutFileOfTheFormat)
{
    // Taken from the build's own resources and not from the home of the test, so this is the file
    // as it is delivered.
    const QString basic = KyTestHome::buildHome() + QStringLiteral("/resources/layouts/basic.ksx");
    ASSERT_TRUE(QFileInfo::exists(basic));
    const QString facts = kyPythonLayoutFacts(basic);
    EXPECT_TRUE(facts.contains(QStringLiteral("decl False\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("root KavStudioLayout 1.0.0.0\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("children ActivityBar,ActiveLayout,AlwaysOnTop,Layout\n"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("view Index,Camera,MinimizeBar,ShowViewBar,ShowNavBar,ShowAxes,"
                                              "DockToolbar,ShowAspect,BarLocation,FloorStyle,ShadeStyle,BGColor\n")));
    EXPECT_TRUE(facts.contains(QStringLiteral("ratios 0.33\n")));
    EXPECT_TRUE(kyXmllintPasses(basic));

    // Read without the plug-in of the Parameters pane: its group is skipped, the others placed.
    runBars([&](KyMainWindow* window, KyPaneMgr* panes) {
        window->show();
        QCoreApplication::processEvents();
        KyMessageCatcher catcher;
        ASSERT_EQ(panes->restoreLayout(basic), 0u);
        QCoreApplication::processEvents();
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(panes->getNumLayouts(), 1);
        EXPECT_EQ(kyActiveLabel(panes), QStringLiteral("Basic"));
        ASSERT_EQ(panes->getActiveLayout()->getNumActivityActionItems(), 4);
        KyPane* content = panes->findPane(QStringLiteral("KyLibraryPane"));
        KyPane* scene = panes->findPane(QStringLiteral("KyHierarchyPane"));
        KyPane* time = panes->findPane(QStringLiteral("KyTimePane"));
        // All three panes are needed below, and a null one would crash the test instead of failing
        // it.
        ASSERT_TRUE(content && scene && time);
        ASSERT_NE(content->getPaneGroup(), nullptr);
        // The two panes share one group as tabs, with the content pane in front, so the left edge
        // has a single group.
        EXPECT_EQ(scene->getPaneGroup(), content->getPaneGroup());
        EXPECT_EQ(content->getPaneGroup()->getCurrentPane(), content);
        EXPECT_EQ(window->getLeftDockArea()->getColumnWindows(0), QList<KyDockWindow*>{content->getPaneGroup()});
        EXPECT_EQ(window->getBottomDockArea()->getColumnWindows(0), QList<KyDockWindow*>{time->getPaneGroup()});
        EXPECT_EQ(window->getRightDockArea()->getNumColumns(), 0) << "no empty group stands for the missing pane";
        for (const char* bar : {"Main", "Tools"})
            EXPECT_TRUE(panes->findToolBar(QLatin1String(bar))->isVisible()) << bar;
        EXPECT_FALSE(panes->findToolBar(QStringLiteral("Help"))->isVisible());
        EXPECT_EQ(QLatin1String(window->getViewportMgr()->getActiveTool()->metaObject()->className()), QStringLiteral("KyPickTool"));
    });
}

namespace {

// What the window shows of its panes and bars: each pane shown with its group's place, and each
// bar shown with its place.
QStringList kyWindowArrangement(KyMainWindow* window, KyPaneMgr* panes)
{
    // One line for each visible pane and bar. A pane in a group at 10,20 that is 300 wide and 400
    // high reads "KyTimePane in 10,20,300,400". A pane hidden behind another tab isn't visible and
    // gives no line, so a change of the current tab changes the list.
    QStringList shown;
    for (KyPane* pane : panes->paneListIterator()) {
        const KyPaneGroup* group = pane->getPaneGroup();
        if (pane->isVisible() && group)
            shown << QStringLiteral("%1 in %2").arg(pane->metaObject()->className()).arg(QStringList{
                         // Mapped to the main window, so the numbers don't depend on how deep the
                         // group is nested in the dock areas or on where the window is on the
                         // screen.
                         QString::number(group->mapTo(window, QPoint(0, 0)).x()), QString::number(group->mapTo(window, QPoint(0, 0)).y()),
                         QString::number(group->width()), QString::number(group->height())}.join(QLatin1Char(',')));
    }
    for (KyToolBar* bar : panes->toolBarListIterator()) {
        if (bar->isVisible())
            shown << QStringLiteral("bar %1 at %2,%3").arg(bar->objectName()).arg(bar->x()).arg(bar->y());
    }
    return shown;
}

} // namespace

// A layout made while the window is arranged takes that arrangement: the first one, which becomes
// active at once, and one switched to later, both leave the screen as it was.
TEST(KyPaneMgr, ANewLayoutStartsFromTheWindowAsItIs)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runBars([](KyMainWindow* window, KyPaneMgr* panes) {
        window->show();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        ASSERT_EQ(panes->restoreLayout(KyTestHome::buildHome() + QStringLiteral("/resources/layouts/basic.ksx")), 0u);
        // The window once it has stopped changing: what the layouts queued is delivered and two
        // looks in a row find the same panes and bars in the same places.
        const auto settled = [&]() {
            QStringList last;
            // Needed because an empty list is a possible arrangement. Without the flag, the first
            // look at a window that shows nothing would pass for the second equal one.
            bool looked = false;
            EXPECT_TRUE(KyAppTest::waitFor([&]() {
                QCoreApplication::sendPostedEvents();
                const QStringList now = kyWindowArrangement(window, panes);
                const bool same = looked && now == last;
                last = now;
                looked = true;
                return same;
            })) << "the window did not settle";
            return last;
        };
        const QStringList arranged = settled();
        // Guards against a comparison of next to nothing: the basic layout must show at least two
        // panes and exactly two bars, or equal lists would prove little.
        ASSERT_GE(arranged.filter(QStringLiteral("Ky")).size(), 2) << arranged.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(arranged.filter(QStringLiteral("bar ")).size(), 2) << arranged.join(QLatin1Char('\n')).toStdString();
        // The window below the activity bar, which names the active layout and shows its own items.
        auto* activities = window->findChild<KyActivityBar*>();
        ASSERT_NE(activities, nullptr);
        // The picture starts at the lower edge of the activity bar, in screen coordinates, and
        // goes down to the window's lower right corner. The bar may change with the active layout
        // and mustn't count as a difference.
        const QPoint barEnd = activities->mapToGlobal(QPoint(0, activities->height()));
        const QRect frame(QPoint(window->geometry().left(), barEnd.y()), window->geometry().bottomRight());
        // The screen once it shows the same twice in a row, what the window painted having reached it.
        const auto shoot = [&](const QString& name) {
            QImage last;
            EXPECT_TRUE(KyAppTest::waitFor([&]() {
                QCoreApplication::sendPostedEvents();
                const QImage now = kyShootScreen(name, frame);
                const bool same = !last.isNull() && now == last;
                last = now;
                return same;
            })) << "the screen did not settle";
            return last;
        };
        const QImage before = shoot(QStringLiteral("layout-before.png"));

        // No layout left: the first new one is active at once.
        panes->removeAllLayouts();
        evaluateBars(QStringLiteral("MainWindow.getPaneMgr().createLayout('First', '')"));
        // With the list empty, the new layout becomes active inside createLayout(). It has to take
        // the window's arrangement then, or an empty layout would be applied to the screen.
        EXPECT_EQ(panes->getActiveLayoutIndex(), 0);
        // The arrangement is awaited before the picture is taken, so the shot isn't made while
        // panes are still moving. A difference in the list also names the pane or bar concerned,
        // which a picture can't.
        EXPECT_EQ(settled(), arranged);
        EXPECT_TRUE(shoot(QStringLiteral("layout-first.png")) == before) << "the first layout changed the screen";

        // A second one, switched to.
        evaluateBars(QStringLiteral("var second = MainWindow.getPaneMgr().createLayout('Second', '');"
                                    "MainWindow.getPaneMgr().setActiveLayout(second);"));
        // Second is made while First is active and becomes active through the switch. The list and
        // the picture are compared with those taken before any new layout, so small shifts can't
        // add up unseen over the two steps.
        EXPECT_EQ(panes->getActiveLayoutIndex(), 1);
        EXPECT_EQ(settled(), arranged);
        EXPECT_TRUE(shoot(QStringLiteral("layout-second.png")) == before) << "the switch changed the screen";
    });
}
