// The Tool pane in the test process: which tool it names, which options widget it raises and what
// its options menu holds, as the viewport manager's active tool switches among tools made here.
#include "kytoolpane.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyscriptownership.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "interface/kypanegroup.h"
#include "interface/kypanemgr.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"
#include "style/kystyle.h"

#include "kyapptestcore.h"
#include "kycomponentstest.h"
#include "kyprivatexserver.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtQml/QJSEngine>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A tool that offers an options widget, an options menu of commands named by class, both or
// neither. The widget is made once and handed out again, so the pane meets it again.
class KyToolPaneTestTool : public KyViewTool
{
    Q_OBJECT
public:
    // A widget, when it has one, filled with its colour, which the screen shows where it lies
    // (its text stays at the left, so its lower right corner is the colour alone).
    KyToolPaneTestTool(const char* name, QColor widgetColour, QStringList commands)
        : m_colour(widgetColour), m_commands(std::move(commands))
    {
        setObjectName(QString::fromLatin1(name));
    }
    void draw(const KyDrawStyle&, Ky3DViewport*) const override {}
    QWidget* getPane(QWidget* parent) const override
    {
        ++m_asked;
        if (m_colour.isValid() && !m_without && !m_widget) {
            m_widget = new QLabel(objectName() + QStringLiteral(" options"), parent);
            m_widget->setMinimumSize(120, 40);
            m_widget->setAutoFillBackground(true);
            QPalette palette = m_widget->palette();
            palette.setColor(QPalette::Window, m_colour);
            m_widget->setPalette(palette);
        }
        return m_colour.isValid() && !m_without ? m_widget.data() : nullptr;
    }
    // Deletes the options widget, as a tool that rebuilds its options does; the tool then makes
    // another when asked, or offers none from then on.
    void dropWidget(bool another)
    {
        delete m_widget;
        m_without = !another;
    }
    void buildOptionsMenu(KyActionMenu* menu) const override
    {
        for (const QString& command : m_commands)
            menu->insertAction(command, -1);
    }
    QWidget* widget() const { return m_widget; }
    int asked() const { return m_asked; }

    QColor colour() const { return m_colour; }

private:
    QColor m_colour;
    QStringList m_commands;
    mutable QPointer<QWidget> m_widget;
    mutable int m_asked = 0;
    bool m_without = false;
};

class KyToolPaneTestToolA : public KyToolPaneTestTool
{
    Q_OBJECT
public:
    KyToolPaneTestToolA()
        : KyToolPaneTestTool("Tool A", Qt::cyan, {QStringLiteral("KyNextToolAction"), QStringLiteral("KyPreviousToolAction")})
    {
    }
};

class KyToolPaneTestToolB : public KyToolPaneTestTool
{
    Q_OBJECT
public:
    KyToolPaneTestToolB() : KyToolPaneTestTool("Tool B", Qt::magenta, {}) {}
};

class KyToolPaneTestToolC : public KyToolPaneTestTool
{
    Q_OBJECT
public:
    KyToolPaneTestToolC() : KyToolPaneTestTool("Tool C", QColor(), {QStringLiteral("KyNextToolAction")}) {}
};

class KyToolPaneTestToolD : public KyToolPaneTestTool
{
    Q_OBJECT
public:
    KyToolPaneTestToolD() : KyToolPaneTestTool("Tool D", QColor(), {}) {}
};

// Files a test tool with the viewport manager without making it a class of the core.
template <typename T>
class KyToolPaneTestToolFactory : public KyClassFactory
{
public:
    explicit KyToolPaneTestToolFactory(unsigned id)
        : KyClassFactory(&T::staticMetaObject, KyGUID::fromLegacyClassID(id))
    {
    }
    QObject* createInstance() const override { return new T; }
    QObject* createInstance(const QJSValueList&) const override { return nullptr; }
};

// The test tools join the viewport manager that the main window makes next; each test runs in a
// process of its own, so they are filed once per test.
void kyFileTestTools()
{
    static const KyToolPaneTestToolFactory<KyToolPaneTestToolA> a(0x7E572001);
    static const KyToolPaneTestToolFactory<KyToolPaneTestToolB> b(0x7E572002);
    static const KyToolPaneTestToolFactory<KyToolPaneTestToolC> c(0x7E572003);
    static const KyToolPaneTestToolFactory<KyToolPaneTestToolD> d(0x7E572004);
    static bool filed = false;
    if (filed)
        return;
    filed = true;
    for (const KyClassFactory* factory : std::initializer_list<const KyClassFactory*>{&a, &b, &c, &d})
        KyViewportMgr::addClass(factory);
}

KyViewportMgr* kyViewports()
{
    return kyApp->getInterface()->getViewportMgr();
}

// The index of a test tool among the manager's tools, for scripts that switch to it.
int kyToolIndex(const char* className)
{
    KyViewportMgr* viewports = kyViewports();
    for (int i = 0; i < viewports->getNumTools(); ++i) {
        if (qstrcmp(viewports->getTool(i)->metaObject()->className(), className) == 0)
            return i;
    }
    ADD_FAILURE() << "no tool " << className;
    return -1;
}

KyToolPaneTestTool* kyTool(const char* className)
{
    return qobject_cast<KyToolPaneTestTool*>(kyViewports()->findTool(className));
}

// Switches tools as a script does, through the main window's viewport manager.
void kySwitchTo(const char* className)
{
    QJSEngine* js = kyScriptEngine->getInterpreter();
    const QJSValue result = js->evaluate(
        QStringLiteral("MainWindow.getViewportMgr().setActiveTool(%1)").arg(kyToolIndex(className)));
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    ASSERT_STREQ(kyViewports()->getActiveTool()->metaObject()->className(), className);
}

QLabel* kyToolLabel(const KyPane& pane)
{
    return pane.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

QStackedWidget* kyStack(const KyPane& pane)
{
    return pane.findChild<QStackedWidget*>(QStringLiteral("Tool Pane Widget Stack"));
}

// The pane's menu as it pops up: "-" for a separator.
QStringList kyMenuTexts(KyPane& pane)
{
    QMenu* popup = pane.getOptionsMenu()->getMenu();
    emit popup->aboutToShow();
    QStringList texts;
    for (const QAction* action : popup->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QString kyCommandText(const char* className)
{
    KyAction* action = kyApp->getInterface()->getActionMgr()->findAction(QString::fromLatin1(className));
    return action ? action->text() : QString();
}

// A running core with an interface and the test tools among its viewport tools.
void kyRunWithTools(const std::function<void()>& body)
{
    kyFileTestTools();
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        body();
    }));
    EXPECT_TRUE(ran);
}

// The same with a pane of the test's own.
void kyRunToolPane(const std::function<void(KyToolPane&)>& body)
{
    kyRunWithTools([&]() {
        KyToolPane pane;
        QCoreApplication::sendPostedEvents();
        body(pane);
    });
}

QStringList kyPointerClick(const QPoint& global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
            QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("click"), QStringLiteral("1")};
}

// Opens the pane menu with a real click on the options button and, once the menu shows, clicks
// its item of that text: the menu runs a loop of its own, so the second click is sent from there.
bool kyChooseFromPaneMenu(QAbstractButton* options, const QString& text)
{
    bool chosen = false;
    int looks = 0;
    QProcess itemClick;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() != text)
                continue;
            watch.stop();
            chosen = true;
            itemClick.start(QStringLiteral("xdotool"),
                            kyPointerClick(menu->mapToGlobal(menu->actionGeometry(action).center())));
            return;
        }
        // A menu without the item would hold the test in its loop for good.
        if (++looks > 40) {
            watch.stop();
            ADD_FAILURE() << "no item " << text.toStdString() << " in the pane menu";
            menu->close();
        }
    });
    watch.start();
    QProcess buttonClick;
    buttonClick.start(QStringLiteral("xdotool"), kyPointerClick(options->mapToGlobal(options->rect().center())));
    const bool done = KyAppTest::waitFor([&]() {
        return buttonClick.state() == QProcess::NotRunning && itemClick.state() == QProcess::NotRunning
               && !watch.isActive() && !QApplication::activePopupWidget();
    }, 20000);
    QCoreApplication::sendPostedEvents();
    return done && chosen && buttonClick.exitCode() == 0 && itemClick.exitCode() == 0;
}

// The colour the X server's screen shows at the point, read back with ImageMagick's import.
QColor kyScreenColour(const QPoint& global)
{
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                            QStringLiteral("1x1+%1+%2").arg(global.x()).arg(global.y()),
                                            QStringLiteral("png:-")});
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return {};
    const QImage shot = QImage::fromData(import.readAllStandardOutput(), "PNG");
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
}

// Waits until the screen shows the colour at the point, or stops showing it.
bool kyScreenShows(const QPoint& global, const QColor& colour, bool shows = true)
{
    return KyAppTest::waitFor([&]() { return (kyScreenColour(global) == colour) == shows; }, 10000);
}

} // namespace

TEST(KyToolPane, IsBuiltWithItsTitleLabelAndStack)
{
    kyRunToolPane([](KyToolPane& pane) {
        EXPECT_EQ(pane.objectName(), QStringLiteral("Tool"));
        EXPECT_EQ(pane.minimumSize(), QSize(200, 150));
        ASSERT_NE(kyToolLabel(pane), nullptr);
        ASSERT_NE(kyStack(pane), nullptr);
        EXPECT_EQ(kyStack(pane)->count(), 0);
        const auto* layout = qobject_cast<const QVBoxLayout*>(pane.layout());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->objectName(), QStringLiteral("ToolPaneVBoxLayout"));
        EXPECT_EQ(layout->sizeConstraint(), QLayout::SetNoConstraint);
        const int m = KyStyle::metric(KyStyle::GeneralMargin, &pane);
        EXPECT_EQ(layout->contentsMargins(), QMargins(m, m, m, m));
        EXPECT_EQ(layout->spacing(), m);
        // Label, stack, then the spacer that keeps them at the top.
        ASSERT_EQ(layout->count(), 3);
        EXPECT_EQ(layout->itemAt(0)->widget(), kyToolLabel(pane));
        EXPECT_EQ(layout->stretch(0), 0);
        EXPECT_EQ(layout->itemAt(1)->widget(), kyStack(pane));
        EXPECT_EQ(layout->stretch(1), 2);
        ASSERT_NE(layout->itemAt(2)->spacerItem(), nullptr);
        EXPECT_EQ(layout->itemAt(2)->spacerItem()->sizeHint(), QSize(0, 0));
        EXPECT_EQ(layout->itemAt(2)->expandingDirections(), Qt::Vertical);
    });
}

TEST(KyToolPane, ShowsEachToolsWidgetNameAndMenuAsTheToolsSwitch)
{
    kyRunToolPane([](KyToolPane& pane) {
        const QString next = kyCommandText("KyNextToolAction");
        const QString previous = kyCommandText("KyPreviousToolAction");
        ASSERT_FALSE(next.isEmpty());
        ASSERT_FALSE(previous.isEmpty());
        const struct
        {
            const char* tool;
            int pages;
            bool stackShown;
            QStringList menu;
        } cases[] = {
            // A first widget, then a second; back to the first adds no page.
            {"KyToolPaneTestToolA", 1, true, {next, previous, QStringLiteral("-"), QStringLiteral("Close")}},
            {"KyToolPaneTestToolB", 2, true, {QStringLiteral("Close")}},
            {"KyToolPaneTestToolA", 2, true, {next, previous, QStringLiteral("-"), QStringLiteral("Close")}},
            // No widget: the stack hides with its pages kept; the label and the menu still follow.
            {"KyToolPaneTestToolC", 2, false, {next, QStringLiteral("-"), QStringLiteral("Close")}},
            // Neither widget nor menu items.
            {"KyToolPaneTestToolD", 2, false, {QStringLiteral("Close")}},
            {"KyToolPaneTestToolB", 2, true, {QStringLiteral("Close")}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.tool);
            kySwitchTo(c.tool);
            KyToolPaneTestTool* tool = kyTool(c.tool);
            ASSERT_NE(tool, nullptr);
            EXPECT_EQ(kyToolLabel(pane)->text(), tool->objectName());
            EXPECT_EQ(kyStack(pane)->count(), c.pages);
            EXPECT_EQ(!kyStack(pane)->isHidden(), c.stackShown);
            if (c.stackShown) {
                ASSERT_NE(tool->widget(), nullptr);
                EXPECT_EQ(kyStack(pane)->currentWidget(), tool->widget());
                EXPECT_EQ(tool->widget()->parent(), kyStack(pane));
            }
            EXPECT_EQ(kyMenuTexts(pane), c.menu);
        }
    });
}

// The pane's menu is a copy taken at the switch: the user's later change to the tool's menu shows
// from the next switch to the tool on, and the pane's menu goes without touching the tool's.
TEST(KyToolPane, ThePanesMenuIsACopyOfTheToolsTakenAtTheSwitch)
{
    kyRunToolPane([](KyToolPane& pane) {
        const QString next = kyCommandText("KyNextToolAction");
        kySwitchTo("KyToolPaneTestToolC");
        KyActionMenu* toolMenu = kyTool("KyToolPaneTestToolC")->getOptionsMenu();
        KyActionMenu* paneMenu = pane.getOptionsMenu();
        EXPECT_NE(paneMenu, toolMenu);
        toolMenu->insertAction(QStringLiteral("KyPreviousToolAction"), -1);
        EXPECT_EQ(kyMenuTexts(pane), (QStringList{next, QStringLiteral("-"), QStringLiteral("Close")}));

        // The replaced menu outlives the switch until the events turn, since the switch may come
        // from that menu's own item; then it goes.
        QPointer<KyActionMenu> replaced = paneMenu;
        QPointer<QMenu> replacedPopup = paneMenu->getMenu();
        kySwitchTo("KyToolPaneTestToolD");
        EXPECT_FALSE(replaced.isNull());
        EXPECT_FALSE(replacedPopup.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(replaced.isNull());
        EXPECT_TRUE(replacedPopup.isNull());
        EXPECT_EQ(toolMenu->getNumItems(), 2);
        kySwitchTo("KyToolPaneTestToolC");
        EXPECT_EQ(kyMenuTexts(pane), (QStringList{next, kyCommandText("KyPreviousToolAction"), QStringLiteral("-"),
                                                  QStringLiteral("Close")}));
    });
}

TEST(KyToolPane, ARefreshWithoutAToolSwitchDoesNothing)
{
    kyRunToolPane([](KyToolPane& pane) {
        kySwitchTo("KyToolPaneTestToolA");
        KyToolPaneTestTool* tool = kyTool("KyToolPaneTestToolA");
        const int asked = tool->asked();
        KyActionMenu* menu = pane.getOptionsMenu();
        int menuChanges = 0;
        QObject::connect(&pane, &KyPane::menuChanged, &pane, [&]() { ++menuChanges; });
        // Text the pane would replace, were it to read the tool again.
        kyToolLabel(pane)->setText(QStringLiteral("untouched"));

        KyScriptOwnership::keep(&pane);
        QJSEngine* js = kyScriptEngine->getInterpreter();
        js->globalObject().setProperty(QStringLiteral("toolPane"), js->newQObject(&pane));
        const QJSValue result = js->evaluate(QStringLiteral("toolPane.refresh(); toolPane.refresh();"));
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();

        EXPECT_EQ(tool->asked(), asked);
        EXPECT_EQ(pane.getOptionsMenu(), menu);
        EXPECT_EQ(menuChanges, 0);
        EXPECT_EQ(kyToolLabel(pane)->text(), QStringLiteral("untouched"));

        // A switch brings exactly one reading of the tool.
        kySwitchTo("KyToolPaneTestToolB");
        EXPECT_EQ(menuChanges, 1);
        EXPECT_EQ(kyToolLabel(pane)->text(), QStringLiteral("Tool B"));
    });
}

TEST(KyToolPane, ToolsSwitchingWhileThePaneIsHiddenShowOnceItShows)
{
    kyRunToolPane([](KyToolPane& pane) {
        pane.resize(300, 300);
        pane.show();
        pane.hide();
        kySwitchTo("KyToolPaneTestToolA");
        kySwitchTo("KyToolPaneTestToolC");
        kySwitchTo("KyToolPaneTestToolB");
        pane.show();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(kyToolLabel(pane)->text(), QStringLiteral("Tool B"));
        ASSERT_NE(kyTool("KyToolPaneTestToolB")->widget(), nullptr);
        EXPECT_EQ(kyStack(pane)->currentWidget(), kyTool("KyToolPaneTestToolB")->widget());
        EXPECT_TRUE(kyStack(pane)->isVisible());
        EXPECT_TRUE(kyTool("KyToolPaneTestToolB")->widget()->isVisible());
        EXPECT_EQ(kyMenuTexts(pane), QStringList{QStringLiteral("Close")});
    });
}

TEST(KyToolPane, TheToolsWidgetsGoWithThePane)
{
    kyRunWithTools([]() {
        QPointer<QWidget> widget;
        {
            KyToolPane pane;
            kySwitchTo("KyToolPaneTestToolA");
            widget = kyTool("KyToolPaneTestToolA")->widget();
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->parent(), kyStack(pane));
        }
        EXPECT_TRUE(widget.isNull());
        // The tool makes a new widget for the next pane, which shows it.
        KyToolPane next;
        kySwitchTo("KyToolPaneTestToolB");
        kySwitchTo("KyToolPaneTestToolA");
        ASSERT_NE(kyTool("KyToolPaneTestToolA")->widget(), nullptr);
        EXPECT_EQ(kyStack(next)->currentWidget(), kyTool("KyToolPaneTestToolA")->widget());
    });
}

// The plug-in's own pane in the real main window, chosen from with the real pointer: a command of
// the tool's menu that switches tools replaces the very menu it was chosen from, and "Close" hides
// the pane.
TEST(KyToolPane, ItsMenuWorksUnderTheRealPointer)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    qputenv("QT_QPA_PLATFORM", "xcb");
    kyComponentsInstallPlugin();
    kyRunWithTools([]() {
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_TRUE(KyAppTest::waitFor([window]() { return window->isVisible(); }));
        KyPaneMgr* panes = window->getPaneMgr();
        KyPane* pane = panes->findPane("KyToolPane");
        ASSERT_NE(pane, nullptr);
        kySwitchTo("KyToolPaneTestToolA");
        panes->showPane(pane);
        ASSERT_TRUE(KyAppTest::waitFor([pane]() { return pane->isVisible(); }));
        ASSERT_NE(pane->getPaneGroup(), nullptr);
        auto* options = pane->getPaneGroup()->findChild<QAbstractButton*>(QStringLiteral("TabOptions"));
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(KyAppTest::waitFor([options]() { return options->isVisible(); }));
        KyAppTest::waitFor([]() { return false; }, 300);

        KyToolPaneTestTool* a = kyTool("KyToolPaneTestToolA");
        ASSERT_NE(a->widget(), nullptr);
        const QPoint inA = a->widget()->mapToGlobal(a->widget()->rect().bottomRight() - QPoint(4, 4));
        EXPECT_TRUE(kyScreenShows(inA, a->colour())) << kyScreenColour(inA).name().toStdString();

        ASSERT_TRUE(kyChooseFromPaneMenu(options, kyCommandText("KyNextToolAction")));
        EXPECT_STREQ(kyViewports()->getActiveTool()->metaObject()->className(), "KyToolPaneTestToolB");
        EXPECT_EQ(kyToolLabel(*pane)->text(), QStringLiteral("Tool B"));
        KyToolPaneTestTool* b = kyTool("KyToolPaneTestToolB");
        ASSERT_NE(b->widget(), nullptr);
        EXPECT_TRUE(b->widget()->isVisible());
        const QPoint inB = b->widget()->mapToGlobal(b->widget()->rect().bottomRight() - QPoint(4, 4));
        EXPECT_TRUE(kyScreenShows(inB, b->colour())) << kyScreenColour(inB).name().toStdString();

        ASSERT_TRUE(kyChooseFromPaneMenu(options, QStringLiteral("Close")));
        EXPECT_TRUE(KyAppTest::waitFor([pane]() { return !pane->isVisible(); }));
        EXPECT_TRUE(kyScreenShows(inB, b->colour(), false));
    });
}

// The active tool deletes its own options widget while its page shows: the pane never raises
// another tool's page in its place, but the tool's new widget once the tool has one, else nothing.
TEST(KyToolPane, AToolThatDeletesItsOwnWidgetLeavesNoOtherToolsPageShowing)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    qputenv("QT_QPA_PLATFORM", "xcb");
    kyRunToolPane([](KyToolPane& pane) {
        pane.setGeometry(100, 100, 300, 300);
        pane.show();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return pane.isVisible(); }));
        kySwitchTo("KyToolPaneTestToolA");
        kySwitchTo("KyToolPaneTestToolB");
        KyToolPaneTestTool* a = kyTool("KyToolPaneTestToolA");
        KyToolPaneTestTool* b = kyTool("KyToolPaneTestToolB");
        ASSERT_NE(b->widget(), nullptr);
        QStackedWidget* stack = kyStack(pane);
        ASSERT_EQ(stack->count(), 2);
        const QPoint inPage = b->widget()->mapToGlobal(b->widget()->rect().bottomRight() - QPoint(4, 4));
        ASSERT_TRUE(kyScreenShows(inPage, b->colour())) << kyScreenColour(inPage).name().toStdString();

        // A new widget of the tool's own takes the page's place.
        b->dropWidget(true);
        EXPECT_FALSE(a->widget()->isVisible()) << "the other tool's page stays down";
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return b->widget() != nullptr; }));
        EXPECT_EQ(stack->currentWidget(), b->widget());
        EXPECT_TRUE(b->widget()->isVisible());
        EXPECT_EQ(kyToolLabel(pane)->text(), QStringLiteral("Tool B"));
        EXPECT_TRUE(kyScreenShows(inPage, b->colour())) << kyScreenColour(inPage).name().toStdString();

        // Without one, the pane shows no page at all.
        b->dropWidget(false);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(stack->isHidden());
        EXPECT_FALSE(a->widget()->isVisible());
        EXPECT_EQ(kyToolLabel(pane)->text(), QStringLiteral("Tool B"));
        EXPECT_TRUE(kyScreenShows(inPage, a->colour(), false)) << kyScreenColour(inPage).name().toStdString();
        EXPECT_TRUE(kyScreenShows(inPage, b->colour(), false)) << kyScreenColour(inPage).name().toStdString();

        // The other tool's page is still its own when it comes back.
        kySwitchTo("KyToolPaneTestToolA");
        EXPECT_FALSE(stack->isHidden());
        EXPECT_EQ(stack->currentWidget(), a->widget());
    });
}

// Without an active tool (here: a core without interface, so without viewport manager) the pane
// names nothing, shows no options and offers only "Close".
TEST(KyToolPane, WithoutAnActiveToolThePaneIsEmptyAndOffersClose)
{
    bool ran = false;
    KyAppTestCore core;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        ASSERT_EQ(kyApp->getInterface(), nullptr);
        KyToolPane pane;
        EXPECT_TRUE(kyToolLabel(pane)->text().isEmpty());
        EXPECT_TRUE(kyStack(pane)->isHidden());
        EXPECT_EQ(kyStack(pane)->count(), 0);
        EXPECT_EQ(kyMenuTexts(pane), QStringList{QStringLiteral("Close")});
        // Choosing "Close" without a pane manager does nothing harmful.
        pane.getOptionsMenu()->getMenu()->actions().last()->trigger();
    }));
    EXPECT_TRUE(ran);
}

#include "test_kytoolpane.moc"
