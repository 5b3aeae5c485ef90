// Panes, pane groups, the pane manager and the pane drag, in cores with an interface.
#include "kyapptestcore.h"
#include "kypanemgrtest.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kyprivatexserver.h"
#include "kyxdotool.h"
#include "kytestprogram.h"
#include "kyxdotool.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyopenfileevent.h"
#include "base/kytclassfactory.h"
#include "base/kytimerange.h"
#include "content/kycontentmgr.h"
#include "elements/kyscene.h"
#include "general/kyscriptengine.h"
#include "interface/kycirranepane.h"
#include "interface/kydockarea.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanedrag.h"
#include "interface/kypanegroup.h"
#include "interface/kypanegrouptabbar.h"
#include "interface/kypanegrouptabbase.h"
#include "interface/kypanegrouptabwidget.h"
#include "interface/kytabbarautohidebtn.h"
#include "interface/kytabbaroptionsbtn.h"
#include "interface/kypanemgr.h"
#include "interface/kypanesettings.h"
#include "style/kystyle.h"
#include "kyteststyle.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QProcess>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

// Panes of the tests; a press on one starts the drag of its own tab.
class KyWinTestPane : public KyPane
{
    Q_OBJECT
public:
    explicit KyWinTestPane(const QString& name = QStringLiteral("Plain")) : KyPane(name) {}
    QSize minimumSizeHint() const override { return QSize(200, 150); }
    // Mutable because buildOptionsMenu() is const, and the count has to go up in it.
    mutable int builds = 0;
    // Counts the call and adds nothing, so a pane of this kind stands for one without menu items
    // of its own.
    void buildOptionsMenu(KyActionMenu*) const override { ++builds; }
    int refreshes = 0;
    void refresh() override
    {
        // Counts before handing on to the base, so a test can tell how often the pane was
        // refreshed.
        ++refreshes;
        KyPane::refresh();
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        // The pane is both what is dragged and the parent of the drag. It is made with new because
        // Qt deletes a QDrag itself when the operation is over. exec() returns only after the drop
        // or a cancel.
        auto* drag = new KyPaneDrag(this, this);
        drag->exec(Qt::MoveAction);
    }
};

class KyWinTestMenuPane : public KyWinTestPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWinTestMenuPane() : KyWinTestPane(QStringLiteral("Menu")) {}
    void buildOptionsMenu(KyActionMenu* menu) const override
    {
        // The base version is not called, so the count goes up here too. The one action added is
        // what makes this pane the case with items.
        ++builds;
        menu->insertAction(QStringLiteral("KyNewAction"));
    }
};

class KyWinTestPlainPane : public KyWinTestPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWinTestPlainPane() : KyWinTestPane(QStringLiteral("Plain")) {}
};

class KyWinTestThirdPane : public KyWinTestPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWinTestThirdPane() : KyWinTestPane(QStringLiteral("Third")) {}
};

// Derives from KyPane directly, as no instance is ever made: its factory below answers null.
class KyWinTestNothingPane : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWinTestNothingPane() : KyPane(QStringLiteral("Nothing")) {}
};

namespace {

// A pane class whose factory makes nothing.
class KyWinTestNothingFactory : public KyTClassFactory<KyWinTestNothingPane>
{
public:
    using KyTClassFactory<KyWinTestNothingPane>::KyTClassFactory;
    // The manager gets null where it expects a pane. It has to log that and go on with the other
    // classes, which MakesOnePaneAndOneHiddenGroupPerClass looks for in the log.
    QObject* createInstance() const override { return nullptr; }
};

// Constants at namespace scope, so they exist before a test starts a core and stay until the
// program ends. The manager makes its panes from such factories, and paneOf() finds them by class
// name.
const KyTClassFactory<KyWinTestMenuPane> kyWinTestMenuPane(0x7E574101);
const KyTClassFactory<KyWinTestPlainPane> kyWinTestPlainPane(0x7E574102);
const KyTClassFactory<KyWinTestThirdPane> kyWinTestThirdPane(0x7E574103);
const KyWinTestNothingFactory kyWinTestNothingPane(0x7E574105);

// An exception thrown by the script is not raised here but comes back as an error value, so a
// caller that cares has to ask isError(). Variables declared with var stay in the interpreter for
// later calls.
QJSValue evaluatePanes(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code);
}

// Runs the body with the main window and the pane manager of a core. What the body makes on the
// stack is gone before the core ends.
void runPanes(const std::function<void(KyMainWindow*, KyPaneMgr*)>& body, bool slave = false)
{
    kyRunPaneMgr(body, slave);
}

template <typename T>
T* paneOf(KyPaneMgr* panes)
{
    // The lookup goes by the class name in the meta-object, so T needs Q_OBJECT. The result is
    // null when the manager has no such pane or the object is of another class.
    return qobject_cast<T*>(panes->findPane(T::staticMetaObject.className()));
}

QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    // A separator is written as "-", so that its place in the menu can be checked along with the
    // texts.
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

TEST(KyPane, OptionsMenuIsBuiltOnceAndEndsWithClose)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        // The two cases differ in whether the pane adds items. That decides whether a separator
        // stands before "Close".
        struct Case {
            KyWinTestPane* pane;
            bool hasItems;
        } cases[] = {{paneOf<KyWinTestMenuPane>(panes), true}, {paneOf<KyWinTestPlainPane>(panes), false}};
        for (const Case& c : cases) {
            ASSERT_NE(c.pane, nullptr);
            SCOPED_TRACE(c.pane->objectName().toStdString());
            // The menu exists since the action manager filled the menus.
            KyActionMenu* menu = c.pane->getOptionsMenu();
            ASSERT_NE(menu, nullptr);
            // The count is taken after the first getOptionsMenu(). A second call has to give the
            // same menu without building it again.
            const int built = c.pane->builds;
            EXPECT_GE(built, 1);
            EXPECT_EQ(c.pane->getOptionsMenu(), menu);
            EXPECT_EQ(c.pane->builds, built);
            QCoreApplication::processEvents();
            QMenu* popup = menu->getMenu();
            ASSERT_NE(popup, nullptr);
            // Sent by hand, so that whatever the menu does just before it opens takes place
            // without a popup on the screen.
            emit popup->aboutToShow();
            const QStringList texts = actionTexts(popup);
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_EQ(texts.last(), QStringLiteral("Close"));
            if (c.hasItems) {
                // With items the menu is the pane's action, a separator and "Close", which makes
                // three. Without items there is no separator, just "Close".
                ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(texts.at(1), QStringLiteral("-"));
            } else {
                EXPECT_EQ(texts, QStringList{QStringLiteral("Close")});
            }
            // The pane has to be visible first, or the check after "Close" would hold without the
            // action having done anything.
            panes->showPane(c.pane);
            ASSERT_TRUE(c.pane->isVisible());
            popup->actions().last()->trigger();
            EXPECT_FALSE(c.pane->isVisible());
            // Closing hides the pane but does not take it out of its group: the group is still
            // there, with no shown panes.
            ASSERT_NE(c.pane->getPaneGroup(), nullptr);
            EXPECT_EQ(c.pane->getPaneGroup()->getNumShownPanes(), 0);
        }
    });
}

TEST(KyPaneGroup, InsertsHidesAndShowsPanes)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        KyPane* menu = paneOf<KyWinTestMenuPane>(panes);
        KyPane* plain = paneOf<KyWinTestPlainPane>(panes);
        KyPane* third = paneOf<KyWinTestThirdPane>(panes);
        KyPaneGroup* group = panes->getPaneGroup(0);
        ASSERT_TRUE(menu && plain && third && group);
        // An index of -1 appends, and the answer is the place the pane got, so the first two panes
        // get 0 and 1.
        EXPECT_EQ(group->insertPane(menu, -1), 0);
        EXPECT_EQ(group->insertPane(plain, -1), 1);
        group->show();

        // An index past the end appends and makes the pane current.
        EXPECT_EQ(group->insertPane(third, 99), 2);
        EXPECT_EQ(group->getCurrentPane(), third);
        EXPECT_EQ(third->getPaneGroup(), group);
        // A tab already there stays where it is.
        EXPECT_EQ(group->insertPane(plain, 0), 1);
        EXPECT_EQ(group->getNumShownPanes(), 3);
        EXPECT_EQ(group->getPane(1), plain);
        {
            KyMessageCatcher catcher;
            EXPECT_EQ(group->insertPane(nullptr, 0), -1);
            EXPECT_TRUE(catcher.hasDebug(QStringLiteral("NULL pane in KyPaneGroup::insertPane.")));
        }

        // A hidden pane stays a member, after the tabs.
        group->hidePane(menu);
        EXPECT_EQ(group->getNumShownPanes(), 2);
        EXPECT_EQ(group->getNumPanes(), 3);
        EXPECT_EQ(group->getPane(2), menu);
        EXPECT_EQ(group->getPane(3), nullptr);
        EXPECT_EQ(menu->getPaneGroup(), group);
        EXPECT_FALSE(menu->isVisible());
        // Shown again, the pane gets a tab at the end and becomes current. It does not go back to
        // its old place at 0.
        group->showPane(menu);
        EXPECT_EQ(group->getNumShownPanes(), 3);
        EXPECT_EQ(group->getPane(2), menu);
        EXPECT_EQ(group->getCurrentPane(), menu);
        EXPECT_TRUE(menu->isVisible());

        // Hiding the last tab hides the group and takes it out of docking.
        group->hideAllPanes();
        EXPECT_EQ(group->getNumShownPanes(), 0);
        EXPECT_EQ(group->getNumPanes(), 3);
        EXPECT_FALSE(group->isVisible());
        EXPECT_FALSE(group->isDocked());
        // Leaving a group entirely.
        EXPECT_EQ(group->getPane(0), plain);
        EXPECT_EQ(group->removePane(plain), 0);
        EXPECT_EQ(plain->getPaneGroup(), nullptr);
        // The pane is no longer a member, so a second removal answers -1 where the first answered
        // 0.
        EXPECT_EQ(group->removePane(plain), -1);
    });
}

TEST(KyPaneGroup, MinimumSizeIsTheDockWindowAroundTheTabWidget)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        KyPaneGroup* group = panes->getPaneGroup(0);
        ASSERT_NE(group, nullptr);
        // A new group already keeps room for its tab widget and the dock window around it, and
        // a layout request leaves it there.
        KyPaneGroup fresh(nullptr, panes, "FreshGroup");
        EXPECT_EQ(fresh.minimumSize(), fresh.calcMinSize());
        EXPECT_GE(fresh.minimumWidth(), 40);
        // The height has to hold the floor of 40 for the pane area and the tab strip above it.
        EXPECT_GE(fresh.minimumHeight(), 40 + fresh.getTabWidget()->getTabBar()->minimumSizeHint().height());
        // Events already posted are delivered first, so that the request sent next is the last
        // thing to act on the size.
        QApplication::sendPostedEvents();
        QEvent request(QEvent::LayoutRequest);
        QApplication::sendEvent(&fresh, &request);
        EXPECT_EQ(fresh.minimumSize(), fresh.calcMinSize());
        EXPECT_EQ(group->minimumSize(), group->calcMinSize());
        // The group's offset is the tab widget's moved by 3 to the left and 13 up, for what the
        // dock window puts around it. The tear-off test further down counts on the same numbers.
        EXPECT_EQ(group->getDragOffset().toPoint(), group->getTabWidget()->getDragOffset() - QPoint(3, 13));
    });
}

TEST(KyPane, VisibilityFollowsEveryShowAndHideAndMovesBetweenGroups)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        KyPane* pane = paneOf<KyWinTestPlainPane>(panes);
        ASSERT_NE(pane, nullptr);
        QList<bool> seen;
        // The signal is recorded in order, so a doubled or missing change shows up as well as a
        // wrong final state.
        QObject::connect(pane, &KyPane::visibilityChanged, pane, [&](bool on) { seen << on; });
        EXPECT_EQ(panes->showPane(pane).toInt(), 0);
        KyPaneGroup* first = pane->getPaneGroup();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(panes->hidePane(pane).toInt(), 0);
        EXPECT_EQ(panes->showPane(pane).toInt(), 0);
        // The group is hidden here, not the pane. The pane still has to report false, because it
        // can no longer be seen.
        first->hide();
        EXPECT_EQ(seen, (QList<bool>{true, false, true, false}));

        {
            // The catcher lives in this block alone, so that the warning it finds must come from
            // the call with null.
            KyMessageCatcher catcher;
            pane->moveToGroup(nullptr);
            EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL group pointer passed to KyPane::moveToGroup()")));
        }
        EXPECT_EQ(pane->getPaneGroup(), first);
        KyPaneGroup* second = panes->getPaneGroup(1);
        pane->moveToGroup(second);
        EXPECT_EQ(pane->getPaneGroup(), second);
        // A pane that moves gets the last tab of the new group.
        EXPECT_EQ(second->getPane(second->getNumShownPanes() - 1), pane);
        // The old group keeps no trace of the pane, unlike a hidden one, which stays a member.
        EXPECT_EQ(first->getNumPanes(), 0);
    });
}

TEST(KyPaneMgr, MakesOnePaneAndOneHiddenGroupPerClass)
{
    // Both kinds of core are needed, since KyCirranePane is made in the slave alone.
    for (bool slave : {false, true}) {
        SCOPED_TRACE(slave ? "slave" : "interactive");
        runPanes(
            [&](KyMainWindow*, KyPaneMgr* panes) {
                QStringList expected;
                // The expected names are taken in the order of registration, and the comparison
                // below is of lists, so the manager has to keep that order too.
                for (const KyClassFactory* factory : KyPaneMgr::getClasses()) {
                    const QString name = QString::fromLatin1(factory->className());
                    // Two classes give no pane: KyCirranePane outside a slave, and the one whose
                    // factory answers null.
                    if ((name != QLatin1String("KyCirranePane") || slave) && name != QLatin1String("KyWinTestNothingPane"))
                        expected << name;
                }
                QStringList made;
                for (KyPane* pane : panes->paneListIterator())
                    made << QString::fromLatin1(pane->metaObject()->className());
                EXPECT_EQ(made, expected);
                EXPECT_EQ(made.contains(QStringLiteral("KyCirranePane")), slave);
                // One group more than there are panes. At the start none of them is visible or
                // holds a pane.
                EXPECT_EQ(panes->getNumPaneGroups(), made.size() + 1);
                for (KyPaneGroup* group : panes->paneGroupListIterator()) {
                    EXPECT_FALSE(group->isVisible());
                    EXPECT_EQ(group->getNumPanes(), 0);
                }
            },
            slave);
        // The log is read after the core has ended. The warning comes from the factory that made
        // nothing.
        EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("WARNING: NULL pointer passed to KyPaneMgr::addPane()")), 0);
    }
    // Registering keeps a class once and refuses what is not a pane.
    const qsizetype count = KyPaneMgr::getClasses().size();
    // This class was registered before, so the count must not change.
    KyPaneMgr::addClass(&kyWinTestPlainPane);
    EXPECT_EQ(KyPaneMgr::getClasses().size(), count);
    KyMessageCatcher catcher;
    const KyTClassFactory<KyPaneSettings> notAPane(0x7E574106);
    KyPaneMgr::addClass(&notAPane);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Non-KyPane class factory type passed to KyPaneMgr::addClass()")));
    EXPECT_EQ(KyPaneMgr::getClasses().size(), count);
}

TEST(KyPaneMgr, ScriptCallsAnswerCodesAndWarnings)
{
    runPanes([](KyMainWindow* window, KyPaneMgr* panes) {
        // The window has to be on the screen first, because its geometry is used further down to
        // work out where a new group goes.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        evaluatePanes(QStringLiteral("var panes = MainWindow.getPaneMgr();"));
        // The variable stays in the interpreter, and the script calls below use it.
        const struct {
            // A row with a null warning also demands that the call gives no warning at all. An
            // unknown pane name answers 0x51 in silence, while null and most indices out of range
            // answer 0x60 with one. The two group calls by index go through getPaneGroup(), so the
            // warning carries that name and the answer is 0x51.
            const char* code;
            QVariant result;
            const char* warning;
        } cases[] = {
            {"panes.showPane('NoSuchPane')", 0x51, nullptr},
            {"panes.showPane(null)", 0x60, "NULL pointer passed to KyPaneMgr::showPane()"},
            {"panes.togglePane(99)", 0x60, "Index out of range in KyPaneMgr::togglePane()"},
            {"panes.tearOffPane(99)", 0x60, "Index out of range in KyPaneMgr::tearOffPane()"},
            {"panes.tearOffPane(99, 5, 5)", 0x60, "Index out of range in KyPaneMgr::tearOffPane()"},
            {"panes.getPaneGroup(99) === null", true, "Index out of range in KyPaneMgr::getPaneGroup()"},
            {"panes.showPaneGroup(99)", 0x51, "Index out of range in KyPaneMgr::getPaneGroup()"},
            {"panes.hidePaneGroup(99)", 0x51, "Index out of range in KyPaneMgr::getPaneGroup()"},
            {"panes.hidePaneGroup(null)", 0x60, "NULL pointer passed to KyPaneMgr::hidePaneGroup()"},
            {"panes.showPaneGroup(null)", 0x60, "NULL pointer passed to KyPaneMgr::showPaneGroup()"},
            {"panes.hidePane(null)", 0x60, "NULL pointer passed to KyPaneMgr::hidePane()"},
            {"panes.findPane(null) === null", true, "NULL pointer passed to KyPaneMgr::findPane()"},
            {"panes.findPane('KyWinTestPlainPane').objectName", QStringLiteral("Plain"), nullptr},
            {"panes.getNumPanes() === panes.getPaneList().length", true, nullptr},
            {"panes.getNumPaneGroups() === panes.getPaneGroupList().length", true, nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            // A new catcher for each row, so that a warning from the row before cannot satisfy
            // this one.
            KyMessageCatcher catcher;
            const QJSValue result = evaluatePanes(QString::fromLatin1(c.code));
            // An error value is caught here, before its text could be compared with the expected
            // result.
            ASSERT_FALSE(result.isError()) << result.toString().toStdString();
            // Compared as text, because a number from the script and the expected one may have
            // different variant types. 0x51 is "81" on both sides, and true is "true".
            EXPECT_EQ(result.toVariant().toString(), c.result.toString());
            if (c.warning)
                EXPECT_TRUE(catcher.hasWarning(QString::fromLatin1(c.warning))) << catcher.all().join('\n').toStdString();
            else
                EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.all().join('\n').toStdString();
        }

        // A pane without a group goes into the first empty group, halfway to the window's centre,
        // at its minimum size.
        KyPane* third = paneOf<KyWinTestThirdPane>(panes);
        // The pane must have no group yet, since the placement checked below is for that case.
        ASSERT_EQ(third->getPaneGroup(), nullptr);
        EXPECT_EQ(evaluatePanes(QStringLiteral("panes.showPane('KyWinTestThirdPane')")).toInt(), 0);
        KyPaneGroup* group = third->getPaneGroup();
        ASSERT_EQ(group, panes->getPaneGroup(0));
        const QRect w = window->geometry();
        // Integer division twice, as in the expected value: a window from x = 0 to 1919 has its
        // middle at 959 and the group goes to 479. QRect::right() is the last column inside, not
        // one past it.
        EXPECT_EQ(group->geometry().topLeft(),
                  QPoint((w.left() + w.right()) / 2 / 2, (w.top() + w.bottom()) / 2 / 2));
        // This is the minimumSizeHint() of KyWinTestPane, 200 by 150.
        EXPECT_EQ(group->geometry().size(), QSize(200, 150));
        EXPECT_TRUE(group->isVisible());
        EXPECT_TRUE(third->isVisible());
        EXPECT_FALSE(group->isDocked());
        // Toggling by class name and by index.
        EXPECT_EQ(evaluatePanes(QStringLiteral("panes.togglePane('KyWinTestThirdPane')")).toInt(), 0);
        EXPECT_FALSE(third->isVisible());
        // The script's index is the place in the manager's own list, so it is looked up there and
        // not assumed.
        const int index = int(panes->paneListIterator().indexOf(third));
        EXPECT_EQ(evaluatePanes(QStringLiteral("panes.togglePane(%1)").arg(index)).toInt(), 0);
        EXPECT_TRUE(third->isVisible());
        // The group is passed as an object here and by index two lines on. The calls take both.
        EXPECT_EQ(evaluatePanes(QStringLiteral("panes.hidePaneGroup(panes.getPaneGroup(0))")).toInt(), 0);
        EXPECT_FALSE(group->isVisible());
        EXPECT_EQ(evaluatePanes(QStringLiteral("panes.showPaneGroup(0)")).toInt(), 0);
        EXPECT_TRUE(group->isVisible());
        // Compared with === in the script, so both ways to the group have to lead to the same
        // script object.
        EXPECT_EQ(evaluatePanes(QStringLiteral("panes.findPane('KyWinTestThirdPane').getPaneGroup() === panes.getPaneGroup(0)"))
                      .toBool(),
                  true);
    });
}

// A pane, a group or a bar that goes by another hand than the manager's (the window it lies in,
// the group that holds the pane) is listed no more; a script that still holds it gets an error
// naming its call.
TEST(KyPaneMgr, WhatGoesByAnotherHandIsListedNoMore)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        // The script takes its hold on the pane and the bar before they are deleted, so that the
        // calls at the end run on objects that are gone.
        ASSERT_FALSE(evaluatePanes(QStringLiteral("var panes = MainWindow.getPaneMgr();"
                                                  "var heldPane = panes.findPane('KyWinTestThirdPane');"
                                                  "var heldBar = panes.createToolBar('Passing');"))
                         .isError());
        // A QPointer turns null when its object is destroyed. That makes it possible to ask later
        // whether the pane went with its group.
        QPointer<KyPane> third = paneOf<KyWinTestThirdPane>(panes);
        ASSERT_FALSE(third.isNull());
        // The pane has to be in a group first, or deleting the group would not take it along.
        ASSERT_EQ(evaluatePanes(QStringLiteral("panes.showPane(heldPane)")).toInt(), 0);
        QPointer<KyPaneGroup> group = third->getPaneGroup();
        ASSERT_FALSE(group.isNull());
        // The counts before the deletion. Each of the three has to fall by exactly one.
        const int numPanes = panes->getNumPanes();
        const int numGroups = panes->getNumPaneGroups();
        const int numBars = panes->getNumToolBars();
        ASSERT_NE(panes->findToolBar(QStringLiteral("Passing")), nullptr);
        // The group takes its pane along.
        delete panes->findToolBar(QStringLiteral("Passing"));
        delete group.data();
        ASSERT_TRUE(third.isNull());
        EXPECT_EQ(panes->getNumPanes(), numPanes - 1);
        EXPECT_EQ(panes->getNumPaneGroups(), numGroups - 1);
        EXPECT_EQ(panes->getNumToolBars(), numBars - 1);
        EXPECT_EQ(panes->findPane("KyWinTestThirdPane"), nullptr);
        EXPECT_EQ(panes->findToolBar(QStringLiteral("Passing")), nullptr);
        for (const KyPane* pane : panes->paneListIterator())
            EXPECT_NE(pane, nullptr);
        // Both calls walk the manager's lists, so an entry left behind for a deleted object would
        // be used here.
        panes->refreshAll();
        panes->hideAllPaneGroups();
        EXPECT_TRUE(evaluatePanes(QStringLiteral("panes.getPaneList().every(function(p) { return p.objectName !== undefined; })"
                                                 " && panes.getPaneGroupList().length == panes.getNumPaneGroups()"))
                        .toBool());
        // The first letter picks the object: "hasItems" begins with h and goes to the bar, the
        // other two go to the pane.
        for (const char* call : {"refresh", "getPaneGroup", "hasItems"}) {
            const QString code = QStringLiteral("%1.%2()").arg(QLatin1String(call[0] == 'h' ? "heldBar" : "heldPane"),
                                                               QLatin1String(call));
            const QJSValue result = evaluatePanes(code);
            EXPECT_TRUE(result.isError()) << code.toStdString();
            // The error has to name the call that failed, so that the writer of a script can find
            // it.
            EXPECT_TRUE(result.toString().contains(QLatin1String(call))) << result.toString().toStdString();
        }
    });
}

TEST(KyPaneMgr, TearingOffMovesTheOnlyPanesGroupOrTheOneAmongOthers)
{
    runPanes([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPane* menu = paneOf<KyWinTestMenuPane>(panes);
        KyPane* plain = paneOf<KyWinTestPlainPane>(panes);
        KyPaneGroup* shared = panes->getPaneGroup(2);
        // Two panes in group 2, so that the first tear-off has to take one away from another,
        // while groups 0 and 1 are still empty.
        shared->insertPane(menu, -1);
        shared->insertPane(plain, -1);
        shared->show();

        // Among others: into the first empty group.
        EXPECT_EQ(panes->tearOffPane(plain, 300, 200).toInt(), 0);
        KyPaneGroup* own = plain->getPaneGroup();
        ASSERT_NE(own, shared);
        // Group 0 is the first empty one.
        EXPECT_EQ(own, panes->getPaneGroup(0));
        const QPoint offset = shared->getDragOffset().toPoint();
        // The point is where the pointer is, and the drag offset leads from there to the corner of
        // the window. The offset is that of the group the pane came from.
        EXPECT_EQ(own->pos(), QPoint(300, 200) + offset);
        EXPECT_TRUE(own->isVisible());
        EXPECT_EQ(shared->getNumPanes(), 1);

        // The only pane: its group moves.
        const QPoint ownOffset = own->getDragOffset().toPoint();
        EXPECT_EQ(panes->tearOffPane(plain, 400, 260).toInt(), 0);
        // A pane alone in its group needs no other one: the same group just goes to the new place.
        EXPECT_EQ(plain->getPaneGroup(), own);
        EXPECT_EQ(own->pos(), QPoint(400, 260) + ownOffset);
        // After the first tear-off this pane is alone in the shared group, so from the script too
        // the group itself moves.
        EXPECT_EQ(evaluatePanes(QStringLiteral("MainWindow.getPaneMgr().tearOffPane('KyWinTestMenuPane', 100, 90)")).toInt(), 0);
        EXPECT_EQ(menu->getPaneGroup(), shared);
        EXPECT_EQ(shared->pos(), QPoint(100, 90) + offset);
    });
}

TEST(KyPaneDrag, PayloadResolvesOnlyToAPaneOfThisRun)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        KyPane* pane = paneOf<KyWinTestPlainPane>(panes);
        {
            KyMessageCatcher catcher;
            // A drag without a pane still has to be usable: it warns, and its data resolves to no
            // pane.
            KyPaneDrag drag(nullptr, nullptr);
            EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pane pointer passed to KyPaneDrag::KyPaneDrag()")));
            EXPECT_EQ(KyPaneDrag::decodePanePtr(drag.mimeData()), nullptr);
        }
        KyPaneDrag drag(pane, nullptr);
        EXPECT_EQ(KyPaneDrag::decodePanePtr(drag.mimeData()), pane);
        EXPECT_TRUE(drag.mimeData()->hasFormat(QStringLiteral("KavStudio/pane-ptr")));

        // The real payload serves below as raw material for others that come close to it.
        const QByteArray real = drag.mimeData()->data(QStringLiteral("KavStudio/pane-ptr"));
        const quintptr address = quintptr(pane);
        QByteArray addressBytes;
        // The address is taken apart with the lowest byte first, so 0x1234 gives 34, 12 and then
        // zeros.
        for (int i = 0; i < 8; ++i)
            addressBytes.append(char((address >> (8 * i)) & 0xff));
        // In turn: the pane's address in bytes, the first half of it, an invented text of a
        // similar form, the real text with another number after the last colon, the real text with
        // digits added, and nothing. None of them may give a pane, even where the address is right
        // or the beginning is genuine.
        const QByteArray forged[] = {addressBytes, addressBytes.left(4), QByteArray("1234-abcd:0"),
                                     real.left(real.lastIndexOf(':')) + ":99999", real + "0000000", QByteArray()};
        for (const QByteArray& bytes : forged) {
            QMimeData data;
            data.setData(QStringLiteral("KavStudio/pane-ptr"), bytes);
            // The payload is printed in hex, since some of them are not readable text.
            EXPECT_EQ(KyPaneDrag::decodePanePtr(&data), nullptr) << bytes.toHex().toStdString();
        }
        KyMessageCatcher catcher;
        // Data that lacks the format altogether is a different case: it gives null with a warning
        // that names the missing format.
        QMimeData text;
        text.setText(QStringLiteral("a pane"));
        EXPECT_EQ(KyPaneDrag::decodePanePtr(&text), nullptr);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral(
            "MIME source passed to KyPaneDrag::decodePanePtr() does not provide KavStudio/pane-ptr.")));
    });
}

namespace {

QPoint centreOf(QWidget* widget)
{
    // In screen coordinates, because the pointer is moved on the screen and knows nothing of
    // widgets.
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

TEST(KyPaneDrag, DroppingAPaneMovesItOrTearsItOff)
{
    // Real pointer drags, on a server of their own where no other test's window lies in the way.
    KyPrivateXServer display;
    // The server has to run before the core is started, whose windows are to appear on it.
    ASSERT_TRUE(display.start());
    runPanes([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPane* menu = paneOf<KyWinTestMenuPane>(panes);
        KyPane* plain = paneOf<KyWinTestPlainPane>(panes);
        KyPaneGroup* source = panes->getPaneGroup(0);
        KyPaneGroup* target = panes->getPaneGroup(1);
        source->insertPane(plain, -1);
        target->insertPane(menu, -1);
        // One group covers x from 80 to 319 and the other from 700 to 939, so neither lies over
        // the other and both can be reached by the pointer.
        source->setGeometry(80, 80, 240, 200);
        target->setGeometry(700, 80, 240, 200);
        source->show();
        target->show();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return plain->isVisible() && menu->isVisible(); }));
        // Checked before the drags: if the pointer did not reach the panes, a failed drop would
        // say nothing about the drop itself.
        ASSERT_TRUE(kyPointerOnto(menu, centreOf(menu)));
        ASSERT_TRUE(kyPointerOnto(plain, centreOf(plain)));

        // Onto its own group: nothing changes.
        EXPECT_TRUE(kyDragWithPointer(centreOf(plain), centreOf(plain) + QPoint(30, 20)));
        EXPECT_EQ(plain->getPaneGroup(), source);
        EXPECT_EQ(source->getNumShownPanes(), 1);

        // Onto another group: the pane moves there.
        EXPECT_TRUE(kyDragWithPointer(centreOf(plain), centreOf(menu)));
        // The pane joins the other group as a second tab, and the source is left with no members,
        // hidden ones included.
        EXPECT_EQ(plain->getPaneGroup(), target);
        EXPECT_EQ(target->getNumShownPanes(), 2);
        EXPECT_EQ(source->getNumPanes(), 0);

        // Onto the main window: torn off at the pointer.
        target->raise();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return plain->isVisible(); }));
        ASSERT_TRUE(kyPointerOnto(plain, centreOf(plain))) << "the raised group is not on top";
        QWidget* viewports = window->getViewportMgr();
        // The middle of the viewport area, 60 above its lower edge, in screen coordinates.
        const QPoint drop = viewports->mapToGlobal(QPoint(viewports->width() / 2, viewports->height() - 60));
        EXPECT_TRUE(kyDragWithPointer(centreOf(plain), drop));
        KyPaneGroup* torn = plain->getPaneGroup();
        ASSERT_NE(torn, nullptr);
        // A group of its own, with this one pane in it.
        EXPECT_NE(torn, target);
        EXPECT_EQ(torn->getNumPanes(), 1);
        EXPECT_TRUE(torn->isVisible());
        // The group the pane came from gives the offset, as with tearOffPane().
        EXPECT_EQ(torn->pos(), drop + target->getDragOffset().toPoint());
    });
}

TEST(KyPaneDrag, ADragFromAnotherProgramIsRefused)
{
    // Real pointer drags, on a server of their own where no other test's window lies in the way.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runPanes([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPane* plain = paneOf<KyWinTestPlainPane>(panes);
        KyPaneGroup* group = panes->getPaneGroup(0);
        group->insertPane(plain, -1);
        group->setGeometry(700, 500, 240, 200);
        group->show();
        // Kept to show at the end that the refused drops did not move or resize the group.
        const QRect before = group->geometry();

        // The other program's window names the pane of this run's list in every way it could guess.
        QProcess source;
        source.setProgram(KyTestHome::binaryDir() + QStringLiteral("/tests/bin/kypanedragsource"));
        source.setArguments({QStringLiteral("1:0")});
        source.start();
        ASSERT_TRUE(source.waitForStarted(5000));
        // The program writes a line once its window is up. Waiting for it also makes sure that
        // there is something to press on.
        ASSERT_TRUE(source.waitForReadyRead(20000));
        const QList<QByteArray> at = source.readLine().trimmed().split(' ');
        // The line has to hold two numbers, x and y of the point to press. They are counted before
        // they are used.
        ASSERT_EQ(at.size(), 2);
        const QPoint from(at.at(0).toInt(), at.at(1).toInt());
        QWidget* viewports = window->getViewportMgr();
        // Two places where a drop of a pane would do something: the main window, which tears off,
        // and a group, which takes the pane in.
        EXPECT_TRUE(kyDragWithPointer(from, viewports->mapToGlobal(viewports->rect().center())));
        EXPECT_TRUE(kyDragWithPointer(from, centreOf(plain)));
        // The program waits for this word on its input, and its exit code and the rest of its
        // output are read after it has ended.
        source.write("quit\n");
        ASSERT_TRUE(source.waitForFinished(10000));
        EXPECT_EQ(source.exitCode(), 0);
        const QByteArray report = source.readAll();
        EXPECT_TRUE(report.contains("ignored")) << report.toStdString();
        EXPECT_EQ(plain->getPaneGroup(), group);
        EXPECT_EQ(group->geometry(), before);
        EXPECT_EQ(group->getNumPanes(), 1);
        // A drop that was taken for a tear-off would have shown one more group.
        for (KyPaneGroup* other : panes->paneGroupListIterator()) {
            if (other != group)
                EXPECT_FALSE(other->isVisible());
        }
        EXPECT_TRUE(window->isVisible());
    });
}

namespace {

// Test metrics for the tab widget, with the toolkit's tab-bar metrics a test can set, and a log of
// what the strip and its buttons paint.
class KyTabWidgetStyle : public KyTestStyle
{
public:
    // A height of 0 means no band between the strip and the panes, which is the starting case of
    // the tests.
    int baseHeight = 0;
    int baseOverlap = 0;
    int scrollWidth = 12;
    // The three logs are mutable because the drawing methods of a style are const.
    mutable QStringList painted;
    // The state flags of the options button at each drawing, the latest last, and in the next list
    // those of the pin. The test with the pointer waits for the last entry to change.
    mutable QList<QStyle::State> optionStates;
    mutable QList<QStyle::State> pinStates;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override
    {
        // Three metrics of the toolkit's tab bar are answered here. The rest goes to KyTestStyle,
        // where a test sets the KyStyle ones with setPixelMetric().
        switch (metric) {
        case PM_TabBarBaseHeight:
            return baseHeight;
        case PM_TabBarBaseOverlap:
            return baseOverlap;
        case PM_TabBarScrollButtonWidth:
            return scrollWidth;
        default:
            return KyTestStyle::pixelMetric(metric, option, widget);
        }
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override
    {
        // The KyStyle elements are not values of the toolkit's enum, so the element is compared as
        // a number.
        const unsigned int number = static_cast<unsigned int>(element);
        if (number == KyStyle::PaneGroupTabBar)
            painted << QStringLiteral("PaneGroupTabBar");
        else if (number == KyStyle::AHButton)
            pinStates << option->state;
        else if (number == KyStyle::TabOptionsButton) {
            painted << QStringLiteral("TabOptionsButton");
            optionStates << option->state;
        } else if (number == KyStyle::TabOptionsButtonMask || number == KyStyle::AHButtonMask) {
            // An outline one pixel in from every side.
            painter->fillRect(option->rect.adjusted(1, 1, -1, -1), Qt::color1);
            // The outline is complete, and the base style must not draw over it.
            return;
        }
        KyTestStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override
    {
        // A tab may be drawn whole or by its shape, so both are noted under one name.
        if (element == CE_TabBarTab || element == CE_TabBarTabShape)
            painted << QStringLiteral("Tab");
        KyTestStyle::drawControl(element, option, painter, widget);
    }
};

// Gives the widget and everything inside it the style, the innermost first, so that the outer
// widgets measure children that already follow it.
} // namespace

TEST(KyPaneGroupTabWidget, HasItsNamedChildrenAndAPinThatIsOnWhilePinned)
{
    runPanes([](KyMainWindow* window, KyPaneMgr* panes) {
        KyPaneGroup* group = panes->getPaneGroup(0);
        KyPane* plain = paneOf<KyWinTestPlainPane>(panes);
        ASSERT_TRUE(group && plain);
        group->insertPane(plain, -1);
        KyPaneGroupTabWidget* tabs = group->getTabWidget();
        // Direct children only, so the names have to sit exactly at this level of the tree and not
        // somewhere inside a pane.
        auto* strip = tabs->findChild<KyPaneGroupTabBar*>(QStringLiteral("PaneGroupTabBar"), Qt::FindDirectChildrenOnly);
        auto* band = tabs->findChild<KyPaneGroupTabBase*>(QStringLiteral("PaneGroupTabBase"), Qt::FindDirectChildrenOnly);
        auto* stack = tabs->findChild<QStackedWidget*>(QStringLiteral("PaneGroupWidgetStack"), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(strip && band && stack);
        EXPECT_EQ(strip, tabs->getTabBar());
        EXPECT_EQ(stack->currentWidget(), plain);
        auto* options = strip->findChild<KyTabBarOptionsBtn*>(QStringLiteral("TabOptions"), Qt::FindDirectChildrenOnly);
        auto* pin = strip->findChild<KyTabBarAutoHideBtn*>(QStringLiteral("TabAutoHideBtn"), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(options && pin);
        EXPECT_EQ(tabs->getOptionsButton(), options);
        EXPECT_EQ(tabs->getAHButton(), pin);
        EXPECT_FALSE(options->isCheckable());
        EXPECT_TRUE(pin->isCheckable());

        // Docked first, since auto-hide belongs to a group in a dock area.
        group->dock(window->getLeftDockArea(), true);
        group->show();
        // The pin is the opposite of auto-hide: checked means that the group stays. A click
        // unchecks it and turns auto-hide on.
        EXPECT_TRUE(pin->isChecked());
        EXPECT_TRUE(tabs->isAHButtonShown());
        pin->click();
        EXPECT_TRUE(tabs->isAutoHideOn());
        EXPECT_FALSE(pin->isChecked());
        // The pin stays shown while auto-hide is on, or there would be no way to click it a second
        // time.
        EXPECT_TRUE(tabs->isAHButtonShown());
        pin->click();
        EXPECT_FALSE(tabs->isAutoHideOn());
        EXPECT_TRUE(pin->isChecked());
    });
}

TEST(KyPaneGroupTabWidget, MinimumSizeHoldsThePanesTheBorderTheStripAndTheBand)
{
    runPanes([](KyMainWindow*, KyPaneMgr*) {
        const struct
        {
            int border;
            int base;
            int overlap;
            QList<QSize> panes;
            bool minimized;
            QSize content;  // the part above the strip and the band
        } cases[] = {
            {0, 0, 0, {}, false, {40, 40}},
            {2, 0, 0, {}, false, {40, 40}},
            {0, 6, 2, {}, false, {40, 40}},
            {0, 0, 0, {{100, 250}}, false, {100, 250}},
            {3, 0, 0, {{100, 250}}, false, {106, 256}},
            {3, 4, 1, {{100, 20}, {30, 250}}, false, {106, 256}},
            // Small panes leave the floor of 40 in place; the border counts on top of the pane.
            {5, 0, 0, {{20, 38}}, false, {40, 48}},
            {3, 4, 1, {{100, 250}}, true, {0, 0}},
            {0, 0, 0, {{100, 250}}, true, {0, 0}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "border " << c.border << " base " << c.base << "/" << c.overlap
                                            << " panes " << c.panes.size() << " minimized " << c.minimized);
            // Declared before the tabs, so it is destroyed after them and no widget outlives the
            // style it uses.
            KyTabWidgetStyle style;
            style.setPixelMetric(KyStyle::PaneGroupBorder, c.border);
            style.baseHeight = c.base;
            style.baseOverlap = c.overlap;
            KyPaneGroupTabWidget tabs(nullptr);
            QList<KyWinTestPane*> made;
            for (const QSize& minimum : c.panes) {
                auto* pane = new KyWinTestPane;
                pane->setMinimumSize(minimum);
                made << pane;
            }
            // Set once before the panes come in and once after, because the panes are not yet
            // inside the tabs the first time.
            KyTestStyle::setTreeStyle(&tabs, &style);
            for (KyWinTestPane* pane : made)
                tabs.insertPane(pane, -1);
            KyTestStyle::setTreeStyle(&tabs, &style);
            // Minimized, the panes count for nothing, and only the strip and the band are left in
            // the height.
            if (c.minimized)
                tabs.minimize();
            const int strip = tabs.getTabBar()->minimumSizeHint().height();
            // Without this a strip of height 0 would satisfy the sums below and hide a missing
            // part.
            EXPECT_GT(strip, 0);
            // The band lies partly over the strip, so it adds its height less the overlap: 6 and 2
            // give 4, and 4 and 1 give 3.
            const int band = c.base > 0 ? c.base - c.overlap : 0;
            EXPECT_EQ(tabs.minimumSize(), QSize(c.content.width(), c.content.height() + strip + band));

            // The children: the band only with a height, the stack's frame only with a border,
            // reaching up over what lies above it.
            tabs.resize(300, 400);
            tabs.show();
            QApplication::processEvents();
            EXPECT_EQ(tabs.getTabBar()->geometry(), QRect(0, 0, 300, strip));
            EXPECT_EQ(tabs.getTabBase()->isVisible(), c.base > 0);
            // The band begins inside the strip by the overlap and has its full height, so only the
            // rest of it shows below the strip.
            if (c.base > 0)
                EXPECT_EQ(tabs.getTabBase()->geometry(), QRect(0, strip - c.overlap, 300, c.base));
            QStackedWidget* stack = tabs.getStack();
            // With no border the stack has no frame, and with one the line width of the frame is
            // the border.
            EXPECT_EQ(stack->frameShape(), c.border > 0 ? QFrame::StyledPanel : QFrame::NoFrame);
            if (c.border > 0) {
                EXPECT_EQ(stack->frameShadow(), QFrame::Raised);
                EXPECT_EQ(stack->lineWidth(), c.border);
            }
            // The frame is drawn up over what lies above it, so the stack starts one border
            // higher. With border 3 and a band of 3 the two cancel out, and it starts right at the
            // lower edge of the strip.
            const int top = strip + band - (c.border > 0 ? c.border : 0);
            EXPECT_EQ(stack->geometry(), QRect(0, top, 300, 400 - top));

            // Restored, the pane area counts again.
            tabs.restore();
            // The rows that were minimized expect no width in the table, so it is worked out here
            // from their first pane: 100 with border 3 gives 106. Both of these rows have a pane,
            // so first() has something to give.
            EXPECT_EQ(tabs.minimumSize().width(), c.minimized ? std::max(40, c.panes.first().width() + 2 * c.border)
                                                              : c.content.width());
            // A widget does not own the style it was given, and null puts it back on the
            // application's style.
            for (QWidget* child : tabs.findChildren<QWidget*>())
                child->setStyle(nullptr);
            tabs.setStyle(nullptr);
        }
    });
}

// A pane whose own minimum is smaller than its layout needs, as the Parameters pane's caption
// row and list are: the group holds what the layout needs, so nothing runs past the pane's edge
// at the group's least size.
TEST(KyPaneGroupTabWidget, APaneIsNeverSqueezedBelowWhatItsLayoutNeeds)
{
    runPanes([](KyMainWindow*, KyPaneMgr*) {
        KyPaneGroupTabWidget tabs(nullptr);
        auto* pane = new KyWinTestPane;
        auto* layout = new QVBoxLayout(pane);
        auto* caption = new QWidget(pane);
        // The caption needs 20 and the list 150, together 170 before margins and spacing. That is
        // more than the 150 the pane claims for itself further down.
        caption->setMinimumSize(50, 20);
        auto* list = new QWidget(pane);
        list->setMinimumSize(200, 150);
        layout->addWidget(caption);
        layout->addWidget(list);
        pane->setMinimumSize(200, 150);
        tabs.insertPane(pane, -1);
        // The smallest size the tabs allow, which is where a pane would be squeezed if the layout
        // had not been counted.
        tabs.resize(tabs.minimumSize());
        tabs.show();
        QApplication::processEvents();
        EXPECT_GE(pane->height(), layout->totalMinimumSize().height());
        // The list is the lower widget, so it is the one that would run past the edge.
        EXPECT_TRUE(pane->rect().contains(list->geometry()))
            << list->geometry().bottom() << " below " << pane->rect().bottom();
        // A pane without a layout keeps its own minimum as before.
        KyPaneGroupTabWidget plain(nullptr);
        auto* bare = new KyWinTestPane;
        bare->setMinimumSize(100, 250);
        plain.insertPane(bare, -1);
        // With no layout to ask, the width is the pane's own 100.
        EXPECT_EQ(plain.minimumSize().width(), 100);
    });
}

TEST(KyPaneGroupTabWidget, APaneMinimumSizeChangeReachesTheGroup)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        KyPaneGroup* group = panes->getPaneGroup(0);
        KyPane* plain = paneOf<KyWinTestPlainPane>(panes);
        ASSERT_TRUE(group && plain);
        group->insertPane(plain, -1);
        group->show();
        // The events of inserting and showing are worked off first, so that the change below is
        // seen on its own.
        QApplication::processEvents();
        // Larger than before in both directions, and set on a pane that already sits in the group,
        // so the news has to travel upwards by itself.
        plain->setMinimumSize(333, 444);
        KyPaneGroupTabWidget* tabs = group->getTabWidget();
        const int base = tabs->style()->pixelMetric(QStyle::PM_TabBarBaseHeight, nullptr, tabs);
        // This test runs with the application's style, so the band is worked out from its metrics.
        const int band = base > 0 ? base - tabs->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, tabs) : 0;
        // A function, because the strip's height may change while the test waits. It includes the
        // band, which is why the band is taken off again further down.
        const auto strip = [&]() { return tabs->getTabBar()->minimumSizeHint().height() + band; };
        // The change may reach the tabs by a posted event, so the test waits up to three seconds
        // and does not look at once.
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return tabs->minimumHeight() >= 444 + strip(); }, 3000))
            << tabs->minimumHeight() << " " << strip();
        EXPECT_GE(tabs->minimumWidth(), 333);
        EXPECT_EQ(tabs->getTabBar()->height(), strip() - band);
        EXPECT_GE(group->minimumWidth(), 333);
        EXPECT_GE(group->minimumHeight(), 444);
        // The group's minimum has to agree with a fresh calculation, not merely be large enough.
        EXPECT_EQ(group->minimumSize(), group->calcMinSize());
    });
}

TEST(KyPaneGroupTabWidget, ATornOffPaneGetsAGroupAsLargeAsItsMinimumFromAScript)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        evaluatePanes(QStringLiteral("var panes = MainWindow.getPaneMgr();"));
        ASSERT_EQ(evaluatePanes(QStringLiteral("panes.tearOffPane('KyHierarchyPane', 200, 150)")).toInt(), 0);
        // Layout work that was put off by the call is done before the sizes are read.
        QApplication::processEvents();
        const QJSValue sizes = evaluatePanes(QStringLiteral(
            "var p = panes.findPane('KyHierarchyPane'); var g = p.getPaneGroup();"
            "[g.width, g.height, g.minimumWidth, g.minimumHeight, p.minimumWidth, p.minimumHeight]"));
        ASSERT_TRUE(sizes.isArray()) << sizes.toString().toStdString();
        const int paneWidth = sizes.property(4).toInt();
        const int paneHeight = sizes.property(5).toInt();
        EXPECT_GE(paneWidth, 100);
        EXPECT_EQ(paneHeight, 250);
        EXPECT_GE(sizes.property(0).toInt(), paneWidth);
        EXPECT_GE(sizes.property(1).toInt(), paneHeight);
        EXPECT_GE(sizes.property(2).toInt(), paneWidth);
        EXPECT_GE(sizes.property(3).toInt(), paneHeight);

        // A group with nothing in it keeps the floor of 40 by 40.
        int empty = -1;
        // Stops at the first group with no members. The index is found here and then used by the
        // script, as both count in the same order.
        for (int i = 0; i < panes->getNumPaneGroups() && empty < 0; ++i) {
            if (panes->getPaneGroup(i)->getNumPanes() == 0)
                empty = i;
        }
        ASSERT_GE(empty, 0);
        const QJSValue floor = evaluatePanes(
            QStringLiteral("var e = panes.getPaneGroup(%1); [e.minimumWidth, e.minimumHeight]").arg(empty));
        EXPECT_GE(floor.property(0).toInt(), 40);
        EXPECT_GE(floor.property(1).toInt(), 40);
    });
}

TEST(KyPaneGroupTabWidget, StripPlacesItsButtonsAndArrowsAtTheTrailingEndInBothDirections)
{
    runPanes([](KyMainWindow*, KyPaneMgr*) {
        // Different numbers on purpose, so that a mixed-up extent or margin shows in the
        // positions.
        const int o = 14, a = 10, m = 3, sw = 12;
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(int(direction));
            KyTabWidgetStyle style;
            style.setPixelMetric(KyStyle::TabOptionsButtonExtent, o);
            style.setPixelMetric(KyStyle::AHButtonExtent, a);
            style.setPixelMetric(KyStyle::GeneralMargin, m);
            style.scrollWidth = sw;
            // On its own and without a parent, so the strip has exactly the size the test gives
            // it.
            KyPaneGroupTabBar strip(nullptr, "PaneGroupTabBar");
            strip.setLayoutDirection(direction);
            KyTestStyle::setTreeStyle(&strip, &style);
            // More tabs than fit, so that the strip scrolls.
            for (int i = 0; i < 12; ++i)
                strip.addTab(QStringLiteral("A long pane name %1").arg(i));
            strip.resize(300, 30);
            strip.show();
            QApplication::processEvents();
            const int w = strip.width(), h = strip.height();
            // The vertical places below depend on this height: the options button lies at (30 -
            // 14) / 2 = 8, the pin at 10 and the arrows at 9.
            ASSERT_EQ(h, 30);
            const bool rtl = direction == Qt::RightToLeft;
            // From the trailing edge inwards come the margin, the options button, two margins, the
            // pin and then the arrows. With a width of 300 that puts the options button at 283 and
            // the pin at 267, and from right to left at 3 and 23.
            EXPECT_EQ(strip.getOptionsButton()->geometry(), QRect(rtl ? m : w - m - o, (h - o) / 2, o, o));
            EXPECT_EQ(strip.getAHButton()->geometry(), QRect(rtl ? o + 3 * m : w - 3 * m - a - o, (h - a) / 2, a, a));
            QToolButton* left = strip.findChild<QToolButton*>(QStringLiteral("ScrollLeftButton"));
            QToolButton* right = strip.findChild<QToolButton*>(QStringLiteral("ScrollRightButton"));
            ASSERT_TRUE(left && right);
            // The arrows show only when the tabs do not fit, so this also confirms that the strip
            // really scrolls.
            EXPECT_TRUE(left->isVisible());
            EXPECT_TRUE(right->isVisible());
            const int y = (h - sw) / 2;
            // At a width of 300 the right arrow is at 255 and the left one at 243, each 12 wide
            // and touching. From right to left they are at 45 and 33, so the left arrow stays on
            // the left in both directions.
            EXPECT_EQ(right->geometry(), QRect(rtl ? sw + a + o + 3 * m : w - 3 * m - sw - a - o, y, sw, sw));
            EXPECT_EQ(left->geometry(), QRect(rtl ? a + o + 3 * m : w - 3 * m - 2 * sw - a - o, y, sw, sw));
            // Scrolling lays the tabs out again; the arrows stay where they belong.
            right->click();
            QApplication::processEvents();
            EXPECT_EQ(left->geometry(), QRect(rtl ? a + o + 3 * m : w - 3 * m - 2 * sw - a - o, y, sw, sw));
            // A narrower strip moves them along.
            strip.resize(250, 30);
            QApplication::processEvents();
            // At 250 the options button goes to 250 - 3 - 14 = 233, while from right to left it
            // stays at the margin.
            EXPECT_EQ(strip.getOptionsButton()->x(), rtl ? m : 250 - m - o);
            // The style is a local of the loop, so the strip gives it up before both are gone.
            KyTestStyle::setTreeStyle(&strip, nullptr);
        }
    });
}

TEST(KyPaneGroupTabWidget, StripPaintsItsBackgroundUnderTheTabsAndButtonsFollowTheirMaskHints)
{
    runPanes([](KyMainWindow*, KyPaneMgr*) {
        KyTabWidgetStyle style;
        style.setPixelMetric(KyStyle::TabOptionsButtonExtent, 16);
        style.setPixelMetric(KyStyle::AHButtonExtent, 12);
        KyPaneGroupTabBar strip(nullptr, "PaneGroupTabBar");
        strip.addTab(QStringLiteral("One"));
        strip.addTab(QStringLiteral("Two"));
        KyTestStyle::setTreeStyle(&strip, &style);
        strip.resize(200, 30);
        // What was drawn during the set-up is forgotten, so that the first entry comes from the
        // grab.
        style.painted.clear();
        // Draws the strip and its children into a picture without showing it on the screen.
        strip.grab();
        ASSERT_FALSE(style.painted.isEmpty());
        EXPECT_EQ(style.painted.first(), QStringLiteral("PaneGroupTabBar"));
        EXPECT_TRUE(style.painted.contains(QStringLiteral("Tab")));
        EXPECT_TRUE(style.painted.contains(QStringLiteral("TabOptionsButton")));
        // The background has to come first, or it would cover the tabs.
        EXPECT_LT(style.painted.indexOf(QStringLiteral("PaneGroupTabBar")), style.painted.indexOf(QStringLiteral("Tab")));

        // Squares of their extents; masked only while the style asks for it.
        QPushButton* options = strip.getOptionsButton();
        QPushButton* pin = strip.getAHButton();
        EXPECT_EQ(options->size(), QSize(16, 16));
        EXPECT_EQ(pin->size(), QSize(12, 12));
        // The hint is off by default in this style, so the buttons start as full squares.
        EXPECT_TRUE(options->mask().isEmpty());
        EXPECT_TRUE(pin->mask().isEmpty());
        style.setStyleHint(KyStyle::MaskTabOptionsButton, 1);
        style.setStyleHint(KyStyle::MaskAHButton, 1);
        KyTestStyle::setTreeStyle(&strip, &style);
        // The style is taken off and put back, so that the buttons meet it anew with the hint
        // changed.
        KyTestStyle::setTreeStyle(&strip, nullptr);
        KyTestStyle::setTreeStyle(&strip, &style);
        // The style draws the outline one pixel in from every side, so a square of 16 leaves 14 by
        // 14 starting at 1, 1, and the pin's 12 leaves 10.
        EXPECT_EQ(options->mask(), QRegion(1, 1, 14, 14));
        EXPECT_EQ(pin->mask(), QRegion(1, 1, 10, 10));
        style.setStyleHint(KyStyle::MaskTabOptionsButton, 0);
        style.setStyleHint(KyStyle::MaskAHButton, 0);
        KyTestStyle::setTreeStyle(&strip, nullptr);
        KyTestStyle::setTreeStyle(&strip, &style);
        // Turning the hint off has to remove the mask again and not just leave the old one in
        // place.
        EXPECT_TRUE(options->mask().isEmpty());
        EXPECT_TRUE(pin->mask().isEmpty());
        KyTestStyle::setTreeStyle(&strip, nullptr);
    });
}

TEST(KyPaneGroupTabWidget, OptionsButtonOpensTheCurrentPanesMenuAndDoesNothingWithout)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        KyPaneGroup* group = panes->getPaneGroup(0);
        KyPane* menuPane = paneOf<KyWinTestMenuPane>(panes);
        ASSERT_TRUE(group && menuPane);
        KyPaneGroupTabWidget* tabs = group->getTabWidget();
        group->show();
        // Closes whatever menu opens, so that a wrong popup cannot hold the test.
        int opened = 0;
        auto closePopups = [&]() {
            // Queued before the click, so the timer fires inside the event loop of a popup that
            // the click opens and closes it from there. Without that the click might not return.
            QTimer::singleShot(0, [&]() {
                if (QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    ++opened;
                    popup->close();
                }
            });
        };
        // Without a pane the click has nothing to open.
        while (tabs->count() > 0)
            group->removePane(tabs->getPane(0));
        closePopups();
        tabs->getOptionsButton()->click();
        // Nothing opened, so the timer has not run yet. It has to run here, or it would still be
        // waiting at the second click.
        QApplication::processEvents();
        EXPECT_EQ(opened, 0);

        group->insertPane(menuPane, -1);
        closePopups();
        tabs->getOptionsButton()->click();
        // The count is already right when click() returns, because the popup was opened and closed
        // within it.
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(menuPane->getOptionsMenu()->getMenu()->isVisible(), false);
    });
}

namespace {

// Counts the drags a widget starts: each is made as its child, the only one that is no widget.
// The child is still being made when it arrives, so only its kind of object tells.
class KyDragCounter : public QObject
{
public:
    int drags = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && !static_cast<QChildEvent*>(event)->child()->isWidgetType())
            ++drags;
        // The event goes on to the widget. The filter counts and changes nothing.
        return false;
    }
};

// Runs the xdotool commands while the application goes on handling events, drags included.
bool kyPointerScript(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    // The waiting is done in short steps with the event loop running. The pointer commands act on
    // this very application, so a blocking wait would keep it from answering the drag.
    while (xdotool.state() != QProcess::NotRunning && clock.elapsed() < 20000)
        QTest::qWait(20);
    // The last events may still be under way when xdotool has ended.
    QTest::qWait(200);
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// The panes, taken from wherever they were, in the group, docked in a new column of the area.
void dockPanes(KyPaneGroup* group, const QList<KyPane*>& members, KyDockArea* area)
{
    for (KyPane* pane : members) {
        // A pane that is already in a group is taken out of it first, since the tests start from
        // wherever the manager or an earlier step left it.
        if (KyPaneGroup* old = pane->getPaneGroup())
            old->removePane(pane);
        // Appended in the order given, and an inserted pane becomes current, so the last one in
        // the list ends up in front.
        group->insertPane(pane, -1);
    }
    group->dock(area, true);
    group->show();
}

QStringList kyPressMove(const QPoint& from, const QList<QPoint>& to)
{
    // One list of xdotool commands: go to the start, press button 1, visit the points in turn and
    // let go at the last one. The pauses give the application time to see each step. With two
    // points they add up to 0.2 + 0.2 + 0.6 + 0.2 = 1.2 seconds.
    QStringList script{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                       QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"), QStringLiteral("1"),
                       QStringLiteral("sleep"), QStringLiteral("0.2")};
    for (const QPoint& point : to)
        script << QStringLiteral("mousemove") << QString::number(point.x()) << QString::number(point.y())
               << QStringLiteral("sleep") << QStringLiteral("0.3");
    script << QStringLiteral("mouseup") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.2");
    return script;
}

} // namespace

TEST(KyPaneGroupTabWidget, AHeldTabStartsOnePaneDragAfterSevenPixelsAndNoneWhileAutoHidden)
{
    KyPrivateXServer display;
    // The server comes before the core again, as the pointer is to move among the core's windows
    // alone.
    ASSERT_TRUE(display.start());
    runPanes([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPaneGroup* from = panes->getPaneGroup(0);
        KyPaneGroup* to = panes->getPaneGroup(1);
        KyPane* menu = paneOf<KyWinTestMenuPane>(panes);
        KyPane* plain = paneOf<KyWinTestPlainPane>(panes);
        KyPane* third = paneOf<KyWinTestThirdPane>(panes);
        ASSERT_TRUE(from && to && menu && plain && third);
        dockPanes(from, {menu, plain}, window->getLeftDockArea());
        dockPanes(to, {third}, window->getRightDockArea());
        QTest::qWait(300);
        KyPaneGroupTabWidget* tabs = from->getTabWidget();
        // The last pane given to dockPanes() is in front, and it is the one a drag of the current
        // tab has to take.
        ASSERT_EQ(tabs->getCurrentPane(), plain);
        KyDragCounter counter;
        // The filter sits on the tab widget because a drag is made as its child.
        tabs->installEventFilter(&counter);
        KyPaneGroupTabBar* strip = tabs->getTabBar();
        // The centre of the current tab on the screen. The strip's own coordinates have to be
        // mapped, as xdotool works with those of the screen.
        const QPoint press = strip->mapToGlobal(strip->tabRect(strip->currentIndex()).center());

        // Six pixels on both axes are no drag yet.
        ASSERT_TRUE(kyPointerScript(kyPressMove(press, {press + QPoint(3, 3), press + QPoint(6, 6)})));
        EXPECT_EQ(counter.drags, 0);
        EXPECT_EQ(plain->getPaneGroup(), from);

        // Seven on one axis are; the pane in front goes where it is dropped, once.
        const QPoint target = to->getTabWidget()->getStack()->mapToGlobal(to->getTabWidget()->getStack()->rect().center());
        // The first step of 7 to the side crosses the limit. The further steps go on with the same
        // button held and must not start a second drag.
        ASSERT_TRUE(kyPointerScript(kyPressMove(press, {press + QPoint(7, 0), press + QPoint(40, 0), target,
                                                        target + QPoint(5, 5)})));
        EXPECT_EQ(counter.drags, 1);
        EXPECT_EQ(plain->getPaneGroup(), to);
        // The tab that was in front is gone, and the pane left behind takes its place.
        EXPECT_EQ(from->getCurrentPane(), menu);

        // An auto-hidden group's tabs drag nothing.
        tabs->doAutoHide();
        ASSERT_TRUE(tabs->isAutoHideOn());
        // An auto-hidden group is not on the screen by itself, so its pane is brought out to have
        // a tab that can be pressed.
        from->ahShowPane(menu, window->mapToGlobal(QPoint(300, 300)), KyLeft);
        QTest::qWait(300);
        ASSERT_TRUE(from->isVisible());
        // Worked out anew, because the group now appears at another place than the docked one.
        const QPoint hidden = strip->mapToGlobal(strip->tabRect(strip->currentIndex()).center());
        ASSERT_TRUE(kyPointerScript(kyPressMove(hidden, {hidden + QPoint(10, 10), hidden + QPoint(30, 30)})));
        // Still the one drag from before, although 30 pixels are far beyond the limit.
        EXPECT_EQ(counter.drags, 1);
        EXPECT_EQ(menu->getPaneGroup(), from);
        tabs->removeEventFilter(&counter);
    });
}

TEST(KyPaneGroupTabWidget, StripButtonsAreDrawnUnderThePointerWithTheMouseOverFlag)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runPanes([](KyMainWindow*, KyPaneMgr*) {
        KyTabWidgetStyle style;
        style.setPixelMetric(KyStyle::TabOptionsButtonExtent, 16);
        style.setPixelMetric(KyStyle::AHButtonExtent, 16);
        style.setPixelMetric(KyStyle::GeneralMargin, 4);
        KyPaneGroupTabBar strip(nullptr, "PaneGroupTabBar");
        strip.addTab(QStringLiteral("One"));
        KyTestStyle::setTreeStyle(&strip, &style);
        strip.setGeometry(100, 100, 300, 30);
        strip.show();
        // The pointer can only be over the buttons once the window is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
        // The strip is 30 high, so this point lies 20 below it and over none of its buttons.
        const QPoint away = strip.mapToGlobal(QPoint(20, 50));
        ASSERT_TRUE(kyMoveTo(away));
        // The test starts with the pointer known to be away, so that the first change it sees is
        // the entering.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QCursor::pos() == away; }, 5000));
        for (QPushButton* button : {static_cast<QPushButton*>(strip.getOptionsButton()),
                                    static_cast<QPushButton*>(strip.getAHButton())}) {
            // A reference and not a copy, because the list grows while the test waits.
            QList<QStyle::State>& states = button == strip.getOptionsButton() ? style.optionStates : style.pinStates;
            SCOPED_TRACE(button->objectName().toStdString());
            const QPoint over = button->mapToGlobal(button->rect().center());
            ASSERT_TRUE(kyMoveTo(over));
            // Drawing follows the pointer with a delay, so the newest entry is looked at until it
            // has the flag. After the pointer has left, it has to be drawn once more without it.
            EXPECT_TRUE(KyAppTest::waitFor(
                [&]() { return !states.isEmpty() && (states.last() & QStyle::State_MouseOver); }, 3000));
            ASSERT_TRUE(kyMoveTo(away));
            EXPECT_TRUE(KyAppTest::waitFor(
                [&]() { return !states.isEmpty() && !(states.last() & QStyle::State_MouseOver); }, 3000));
        }
        KyTestStyle::setTreeStyle(&strip, nullptr);
    });
}

TEST(KyPaneGroupTabWidget, ATabDroppedOnTheMainWindowTearsItsPaneOffAtThePointer)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runPanes([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPaneGroup* from = panes->getPaneGroup(0);
        KyPane* menu = paneOf<KyWinTestMenuPane>(panes);
        KyPane* plain = paneOf<KyWinTestPlainPane>(panes);
        ASSERT_TRUE(from && menu && plain);
        dockPanes(from, {menu, plain}, window->getLeftDockArea());
        QTest::qWait(300);
        KyPaneGroupTabBar* strip = from->getTabWidget()->getTabBar();
        const QRect tab = strip->tabRect(strip->currentIndex());
        // A point 10 from the tab's left edge and halfway down, not the centre, so that an offset
        // taken from the wrong point would show.
        const QPoint inStrip = tab.topLeft() + QPoint(10, tab.height() / 2);
        const QPoint press = strip->mapToGlobal(inStrip);
        const QPoint drop = window->mapToGlobal(window->rect().center());
        // The first step passes the limit of seven, the next one leads away from the strip, and
        // the last one is where the button is let go.
        ASSERT_TRUE(kyPointerScript(kyPressMove(press, {press + QPoint(8, 0), press + QPoint(60, 20), drop})));
        KyPaneGroup* torn = plain->getPaneGroup();
        ASSERT_NE(torn, nullptr);
        EXPECT_NE(torn, from);
        EXPECT_EQ(from->getCurrentPane(), menu);
        // The tab's corner stays where it was under the pointer, less the group's own offset.
        EXPECT_EQ(from->getTabWidget()->getDragOffset(), tab.topLeft() - inStrip);
        // For a drop at 500, 400 and a tab 20 high the group goes to 500 - 10 - 3 = 487 and 400 -
        // 10 - 13 = 377.
        EXPECT_EQ(torn->pos(), drop + tab.topLeft() - inStrip - QPoint(3, 13));
    });
}

#include "test_kypanes.moc"

TEST(KyCirranePane, AClickStopsPlaybackAndThenClosesTheMainWindow)
{
    runPanes(
        [](KyMainWindow* window, KyPaneMgr* panes) {
            // The core is started as a slave, as this pane is not made otherwise.
            auto* pane = paneOf<KyCirranePane>(panes);
            ASSERT_NE(pane, nullptr);
            EXPECT_EQ(pane->objectName(), QStringLiteral("Cirrane"));
            QPushButton* button = pane->findChild<QPushButton*>(QStringLiteral("ReturnToCirrane"));
            ASSERT_NE(button, nullptr);

            // What the main window saw when it was asked to close.
            struct CloseSpy : QObject
            {
                int closes = 0;
                // Starts as true, so the check at the end also fails when no close event has come.
                bool playingAtClose = true;
                bool eventFilter(QObject*, QEvent* event) override
                {
                    if (event->type() == QEvent::Close) {
                        ++closes;
                        // Read at the very moment of the close, because afterwards it could no
                        // longer be told which of the two came first.
                        playingAtClose = kyScene->isPlaying();
                    }
                    // The close event goes on to the window as usual.
                    return false;
                }
            } spy;
            window->installEventFilter(&spy);

            kyScene->setAnimRange(KyTimeRange(0, 4800));
            kyScene->setPlayRange(KyTimeRange(0, 4800));
            // Looped playback does not end at the end of the range, so something has to stop it.
            kyScene->loopPlayback(true);
            // Both timers are set before play(), which does not return until playback is over.
            // They fire from the events handled during playback.
            QTimer::singleShot(200, button, &QPushButton::click);
            // Should the click never come, the loop still ends.
            QTimer::singleShot(15000, kyScene, [] { kyScene->pause(); });
            QElapsedTimer clock;
            clock.start();
            kyScene->play();
            // Less than the 15 seconds of the second timer, so it was the click that ended the
            // playback.
            EXPECT_LT(clock.elapsed(), 15000);
            window->removeEventFilter(&spy);
            EXPECT_FALSE(kyScene->isPlaying());
            // One click asks the window to close once.
            EXPECT_EQ(spy.closes, 1);
            EXPECT_FALSE(spy.playingAtClose);
        },
        true);
}

TEST(KyPaneMgr, AFileOpenedByEventRefreshesEveryPaneOnlyWhenItOpened)
{
    runPanes([](KyMainWindow*, KyPaneMgr* panes) {
        KyWinTestPane* plain = paneOf<KyWinTestPlainPane>(panes);
        ASSERT_NE(plain, nullptr);
        const QString script = KyAppTest::home() + QStringLiteral("/opened.ks");
        ASSERT_TRUE(KyTestHome::writeFile(script, "App.log('opened by event');"));
        // The pane may have been refreshed while the core started, so the count is compared with
        // this one.
        const int before = plain->refreshes;
        // The event queue takes over the event and deletes it after delivery.
        QCoreApplication::postEvent(kyApp->getContentMgr(), new KyOpenFileEvent(script, true));
        QCoreApplication::processEvents();
        // One more and not several: the opened file refreshes the pane exactly once.
        EXPECT_EQ(plain->refreshes, before + 1);

        // A scene that cannot be read refreshes nothing.
        KyMessageService::clearRequests();
        QCoreApplication::postEvent(kyApp->getContentMgr(),
                                    new KyOpenFileEvent(KyAppTest::home() + QStringLiteral("/missing.kav"), false));
        QCoreApplication::processEvents();
        EXPECT_EQ(plain->refreshes, before + 1);
        // The failure has to be told to the user, and the list is checked before last() is used on
        // it.
        ASSERT_FALSE(KyMessageService::requests().isEmpty());
        EXPECT_EQ(KyMessageService::requests().last().caption, QStringLiteral("Error opening file"));
    });
}
