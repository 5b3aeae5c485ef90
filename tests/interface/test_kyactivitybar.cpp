// The activity bar across the top of the main window and the background images the pane manager
// chooses for it, in cores with an interface, measured against a test style of known metrics
// whose primitives fill their rectangles with colours of their own.
#include "kyapptestcore.h"
#include "kypanemgrtest.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kyteststyle.h"
#include "kytesthome.h"
#include "kyurlrecorder.h"
#include "kyxdotool.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "render/kyimagemgr.h"
#include "general/kyscriptengine.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kyactivitybar.h"
#include "interface/kyactivitybutton.h"
#include "interface/kyactivitytab.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kyprivaterefreshevent.h"
#include "interface/kytooltipgroup.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTimerEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

#include <map>

// Named, so that its helpers stay apart from those of the other sources built with it.
namespace KyActivityBarTests {


// Metrics that tell every term of the bar's geometry apart.
constexpr int kyTabHeight = 24;
constexpr int kyTabLeft = 3;
constexpr int kyTabRight = 4;
constexpr int kyTabMargin = 5;
constexpr int kyTabOverlap = 6;
// The two rows share this many pixels, so a bar in the test style is 24 + 20 - 2 = 42 pixels high.
constexpr int kyTabBarOverlap = 2;
constexpr int kyTabTextLoc = 17;
constexpr int kyToolBarHeight = 20;
constexpr int kyToolBtnSize = 16;
constexpr int kyToolSpacing = 2;
constexpr int kyToolDivExtent = 6;
constexpr int kyStatusLength = 300;
constexpr int kyStatusSpace = 4;

const QColor kyBarFill(40, 40, 40);
const QColor kyTabRowFill(60, 60, 60);
const QColor kyToolRowFill(0, 120, 0);
const QColor kyStatusFill(0, 0, 120);
const QColor kyActiveTabFill(255, 0, 0);
const QColor kyButtonFill(200, 200, 0);
const QColor kyButtonOnFill(255, 128, 0);
const QColor kyButtonOffFill(90, 90, 90);
const QColor kyDividerFill(128, 0, 128);
// Title and status text have colours that no fill here comes close to, so finding one of them in
// an area means that text was drawn there.
const QColor kyTitleColor(255, 0, 255);
const QColor kyStatusTextColor(0, 255, 255);

// Fills the bar's primitives flat; a tab is filled by the colour given for the left edge of its
// painted rectangle, and the selected one red.
class KyActivityTestStyle : public KyTestStyle
{
public:
    // The metrics and text styles are stored in the base class and do not change afterwards. The
    // three text styles share one 12 pixel font and differ in colour alone.
    KyActivityTestStyle()
    {
        const std::pair<StyleMetric, int> metrics[] = {
            {ActivityTabHeight, kyTabHeight}, {ActivityTabLeft, kyTabLeft}, {ActivityTabRight, kyTabRight},
            {ActivityTabMargin, kyTabMargin}, {ActivityTabOverlap, kyTabOverlap}, {ActivityTabBarOverlap, kyTabBarOverlap},
            {ActivityTabTextLoc, kyTabTextLoc}, {ActivityToolBarHeight, kyToolBarHeight},
            {ActivityToolBtnSize, kyToolBtnSize}, {ActivityToolSpacing, kyToolSpacing},
            {ActivityToolDivExtent, kyToolDivExtent}, {ActivityStatusLength, kyStatusLength},
            {ActivityStatusLeftSpace, kyStatusSpace}, {ActivityStatusRightSpace, kyStatusSpace}};
        for (const auto& [metric, value] : metrics)
            setPixelMetric(metric, value);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        setTextStyle(TextStyle::ActivityTool, KyTextStyle{font, kyTitleColor});
        setTextStyle(TextStyle::ActivityStatus, KyTextStyle{font, kyStatusTextColor});
        setTextStyle(TextStyle::ActivityTabBarTab, KyTextStyle{font, QColor(255, 255, 255)});
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Stays unset only on the default path, which returns before the fill at the end.
        QColor fill;
        // The bar's elements are not enumerators of Qt's PrimitiveElement, so the switch runs on
        // the plain number.
        switch (unsigned(element)) {
        case ActivityBar:
            fill = kyBarFill;
            break;
        case ActivityTabBar:
            fill = kyTabRowFill;
            break;
        case ActivityToolBar:
            fill = kyToolRowFill;
            break;
        case ActivityStatusBar:
            fill = kyStatusFill;
            break;
        case ActivityToolBtn:
            // On is asked before enabled: a button that is both checked and disabled gets the on
            // colour, so a test that wants the disabled colour has to uncheck the action first.
            fill = option->state & State_On ? kyButtonOnFill : option->state & State_Enabled ? kyButtonFill : kyButtonOffFill;
            break;
        case ActivityToolDiv:
            fill = kyDividerFill;
            break;
        case ActivityTabBarTab: {
            // The key is the left edge of the painted rectangle, which lies kyTabOverlap left of
            // the tab's x. A tab at x = 50 is looked up under 44. Selection beats the map, and a
            // tab without an entry turns white.
            const auto it = tabFills.find(option->rect.left());
            fill = option->state & State_Selected ? kyActiveTabFill : it != tabFills.end() ? it->second : Qt::white;
            break;
        }
        default:
            // Hands over everything else and returns at once, or the flat fill would cover what
            // the base class has drawn.
            KyTestStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->fillRect(option->rect, fill);
    }

    // Tests may change this while the style is in use, but the map triggers no repaint, so the bar
    // needs an update() afterwards.
    std::map<int, QColor> tabFills;
};

// Runs code in the application's own interpreter, so calls take the route a user's script would. A
// script error marks the test as failed without ending it, and the error value is returned like
// any result.
QJSValue evaluate(const QString& code)
{
    QJSValue result = kyScriptEngine->getInterpreter()->evaluate(code);
    EXPECT_FALSE(result.isError()) << result.toString().toStdString() << " in " << code.toStdString();
    return result;
}

// Finds the bar by its object name, at any depth below the pane manager. The result is null if
// there is no such child.
KyActivityBar* barOf(KyPaneMgr* panes)
{
    return panes->findChild<KyActivityBar*>(QStringLiteral("KavActivityBar"));
}

// The bar in the test style, in a shown main window.
KyActivityTestStyle* styleBar(KyMainWindow* window, KyActivityBar* bar)
{
    // The window deletes the style after its widgets.
    auto* style = new KyActivityTestStyle;
    style->setParent(window);
    // Reaches the widgets that exist now. Buttons that a layout change creates later need another
    // call.
    KyTestStyle::setTreeStyle(bar, style);
    window->show();
    // Tests take click positions from bar->width(), so the bar must have its real size before this
    // returns. A timeout is recorded as a failure, but the test runs on.
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible() && bar->isVisible() && bar->width() > 400; }));
    return style;
}

// Renders the bar through its paint code into an image. Pending events run first, so refreshes
// that were only posted are included, and RGB32 drops the alpha channel so that pixels compare
// equal to the opaque colour constants.
QImage grabBar(KyActivityBar* bar)
{
    QCoreApplication::processEvents();
    return bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Asks the running application, so it can be called only inside a core. A test that prepares files
// before the core starts has to build the path from the test home instead.
QString backgroundsFolder()
{
    return kyApp->getResourcesPath() + QStringLiteral("/images/backgrounds");
}

// A fresh backgrounds folder with solid images of the given names and colours.
void makeBackgrounds(const std::map<QString, QColor>& images)
{
    // Images left from an earlier call would otherwise turn up in the image list and in the cycle.
    QDir(backgroundsFolder()).removeRecursively();
    // A failed ASSERT leaves this helper but not the test that called it; it also requires the
    // function to return void.
    ASSERT_TRUE(QDir().mkpath(backgroundsFolder()));
    for (const auto& [name, color] : images) {
        // The screenshot test relies on this size when it looks for the image's edges 40 columns
        // from the right and 30 rows down.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        // Qt picks the file format from the suffix, so one loop writes both PNG and JPEG files.
        ASSERT_TRUE(image.save(backgroundsFolder() + QLatin1Char('/') + name)) << name.toStdString();
    }
}

// Compares channel by channel with a tolerance of 23, because JPEG does not give back exact
// colours and text has softened edges. (5, 196, 3) counts as (0, 200, 0), while a difference of 24
// in one channel is enough to refuse.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

// Whether any pixel of the area is near that colour.
bool has(const QImage& image, const QRect& area, const QColor& color)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=.
    // An area from 0 with height 22 covers rows 0 to 21. The area has to lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(image.pixelColor(x, y), color))
                return true;
        }
    }
    return false;
}

// The colour at the bar's right edge, where the background image lies.
QColor rightEdge(KyActivityBar* bar)
{
    const QImage image = grabBar(bar);
    // Row 1 lies inside the image, which starts at the top of the bar. With no image set, the
    // bar's own fill is found here.
    return image.pixelColor(image.width() - 1, 1);
}

// Asks the event dispatcher of the current thread, which knows the id and interval of each running
// timer, so the tests can check timers the object keeps private.
QList<QAbstractEventDispatcher::TimerInfo> timersOf(QObject* object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(object);
}

// Reads the setting rather than the pane manager's current name. The two are checked separately,
// since one could change without the other.
QString storedImage()
{
    return kyApp->getAppSettingsMgr()->getStringValue(QStringLiteral("ActivityImage"));
}

// Each of the three is strong in a different channel, so near() cannot take one for another or for
// the grey of the bar.
const QColor kyDefaultColor(220, 0, 0);
const QColor kyOtherColor(0, 200, 0);
const QColor kyAppleColor(0, 0, 230);


TEST(KyActivityBar, TheImageListNamesTheChoicesAndTheFiles)
{
    kyRunPaneMgr([](KyMainWindow*, KyPaneMgr* panes) {
        // The two fixed choices come first in the list, then the files by name without their
        // suffix.
        makeBackgrounds({{QStringLiteral("Default.png"), kyDefaultColor}, {QStringLiteral("other.jpg"), kyOtherColor}});
        EXPECT_EQ(evaluate(QStringLiteral("MainWindow.getPaneMgr().getActivityBarImageList().join(',')")).toString(),
                  QStringLiteral("None,Cycle,Default,other"));
        // An extension in capitals is listed, and the name it lists is one that can be chosen.
        makeBackgrounds({{QStringLiteral("Default.png"), kyDefaultColor}, {QStringLiteral("other.jpg"), kyOtherColor},
                         {QStringLiteral("Shout.PNG"), kyAppleColor}});
        // The folder has changed since the first call, so this also shows that the list follows
        // the files as they are now.
        EXPECT_EQ(evaluate(QStringLiteral("MainWindow.getPaneMgr().getActivityBarImageList().join(',')")).toString(),
                  QStringLiteral("None,Cycle,Default,other,Shout"));
        KyMessageCatcher messages;
        evaluate(QStringLiteral("MainWindow.getPaneMgr().setActivityBarImage('Shout')"));
        EXPECT_TRUE(messages.isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
        // A listed name would be of little use if the lookup missed the file because of its
        // capitals, so the picture itself is checked as well.
        EXPECT_TRUE(near(rightEdge(barOf(panes)), kyAppleColor));
    }, true);
}

TEST(KyActivityBar, CycleShowsEveryImageInTurnWhileItIsTheChoice)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        ASSERT_NE(bar, nullptr);
        styleBar(window, bar);
        // Upper and lower case apart, "apple" would come after "Default".
        makeBackgrounds({{QStringLiteral("Default.png"), kyDefaultColor}, {QStringLiteral("other.jpg"), kyOtherColor},
                         {QStringLiteral("apple.png"), kyAppleColor}});
        // Starts from a state without an image, so that what appears next must come from choosing
        // "Cycle".
        evaluate(QStringLiteral("MainWindow.getPaneMgr().setActivityBarImage('None')"));
        EXPECT_TRUE(near(rightEdge(bar), kyBarFill));

        evaluate(QStringLiteral("MainWindow.getPaneMgr().setActivityBarImage('Cycle')"));
        // The cycle begins with "Default", although "apple" sorts before it.
        EXPECT_TRUE(near(rightEdge(bar), kyDefaultColor));
        QList<QAbstractEventDispatcher::TimerInfo> timers = timersOf(panes);
        // The check counts all timers of the pane manager, so it also relies on the manager
        // running no other timer at this point.
        ASSERT_EQ(timers.size(), 1);
        EXPECT_EQ(timers.at(0).interval, 10000);
        // The id is needed twice: to see that the timer is not restarted, and to address the ticks
        // sent below.
        const int id = timers.at(0).timerId;
        // Choosing it again changes nothing: the same timer runs on.
        evaluate(QStringLiteral("MainWindow.getPaneMgr().setActivityBarImage('Cycle')"));
        ASSERT_EQ(timersOf(panes).size(), 1);
        EXPECT_EQ(timersOf(panes).at(0).timerId, id);

        // Sorted without regard to case, the files are apple, Default, other. From Default the
        // ticks go to other, wrap round to apple, then on to Default and other again.
        const QColor order[] = {kyOtherColor, kyAppleColor, kyDefaultColor, kyOtherColor};
        for (const QColor& expected : order) {
            // A hand-made tick with the real timer's id stands in for a wait of ten seconds.
            // sendEvent() delivers it before returning, so the new image can be checked at once.
            QTimerEvent tick(id);
            QCoreApplication::sendEvent(panes, &tick);
            EXPECT_TRUE(near(rightEdge(bar), expected)) << expected.name().toStdString();
            // The choice and the setting stay "Cycle" and do not take the name of the file on
            // show; otherwise the next start would come up with a single fixed image.
            EXPECT_EQ(panes->getActivityBarImage(), QStringLiteral("Cycle"));
            EXPECT_EQ(storedImage(), QStringLiteral("Cycle"));
            EXPECT_EQ(timersOf(panes).size(), 1);
        }
        // Choosing "Cycle" again does not go back to the first image.
        evaluate(QStringLiteral("MainWindow.getPaneMgr().setActivityBarImage('Cycle')"));
        EXPECT_TRUE(near(rightEdge(bar), kyOtherColor));

        // Leaves the cycle, enters it again and leaves it for a file: the timer count goes 0, 1,
        // 0, so a timer must be stopped on each way out and started anew on the way in.
        for (const char* other : {"None", "Cycle", "apple"}) {
            evaluate(QStringLiteral("MainWindow.getPaneMgr().setActivityBarImage('%1')").arg(QLatin1String(other)));
            // The names are C strings, so they need strcmp(); == would compare addresses.
            EXPECT_EQ(timersOf(panes).size(), std::strcmp(other, "Cycle") == 0 ? 1 : 0) << other;
            EXPECT_EQ(storedImage(), QLatin1String(other));
        }
        EXPECT_TRUE(near(rightEdge(bar), kyAppleColor));
    }, true);
}

TEST(KyActivityBar, TheChosenNameAgainChangesNothing)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        styleBar(window, bar);
        makeBackgrounds({{QStringLiteral("Default.png"), kyDefaultColor}, {QStringLiteral("other.jpg"), kyOtherColor}});
        // Makes "other" the current name, which the call under test then repeats.
        panes->setActivityBarImage(QStringLiteral("other"));
        EXPECT_TRUE(near(rightEdge(bar), kyOtherColor));
        // Were the name applied again, the setting would be written and the file shown again.
        kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("ActivityImage"), QStringLiteral("Elsewhere"));
        // Empties the bar without telling the pane manager, whose current name is still "other".
        // Green at the edge later would mean the file was shown again.
        bar->setImage(QPixmap());
        KyMessageCatcher messages;
        evaluate(QStringLiteral("MainWindow.getPaneMgr().setActivityBarImage('other')"));
        EXPECT_EQ(storedImage(), QStringLiteral("Elsewhere"));
        EXPECT_TRUE(near(rightEdge(bar), kyBarFill));
        EXPECT_TRUE(messages.isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
    }, true);
}

TEST(KyActivityBar, NamesWithoutAFileOrOutsideTheFolderKeepTheImage)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        styleBar(window, bar);
        makeBackgrounds({{QStringLiteral("Default.png"), kyDefaultColor}, {QStringLiteral("other.jpg"), kyOtherColor}});
        // Files that the unsafe names would reach.
        QImage outside(40, 30, QImage::Format_RGB32);
        // These files have a colour that no permitted name in this test leads to, so blue at the
        // bar's edge would give away a lookup that left the folder.
        outside.fill(kyAppleColor);
        ASSERT_TRUE(outside.save(kyApp->getResourcesPath() + QStringLiteral("/images/x.png")));
        ASSERT_TRUE(QDir().mkpath(backgroundsFolder() + QStringLiteral("/sub")));
        ASSERT_TRUE(outside.save(backgroundsFolder() + QStringLiteral("/sub/y.png")));
        ASSERT_TRUE(outside.save(kyApp->getResourcesPath() + QStringLiteral("/images/backgrounds.png")));
        // Has a name and suffix that can be found, but content that cannot be decoded, which
        // separates a failed load from a missing file.
        ASSERT_TRUE(KyTestHome::writeFile(backgroundsFolder() + QStringLiteral("/broken.png"), "not an image"));

        panes->setActivityBarImage(QStringLiteral("other"));
        ASSERT_TRUE(near(rightEdge(bar), kyOtherColor));
        struct Case
        {
            const char* name;
            // Whether the name becomes the current choice and the setting, even though no image is
            // found for it.
            bool stored;
        };
        // Just the first name is a plain one. The others contain a separator or consist of dots
        // and must leave no trace in the choice or the setting.
        const Case cases[] = {{"nothere", true}, {"../x", false}, {"sub/y", false}, {"sub\\y", false},
                              {"..", false},     {".", false},    {"/tmp/x", false}};
        for (const Case& c : cases) {
            // Each round starts from "other" again. Without this, the choice left by "nothere"
            // would carry over into the rounds that expect "other".
            panes->setActivityBarImage(QStringLiteral("other"));
            KyMessageCatcher messages;
            // The backslash is doubled for the script's string literal: in JavaScript '\y' is just
            // y, so the name would arrive as "suby" and the separator would go untested.
            evaluate(QStringLiteral("MainWindow.getPaneMgr().setActivityBarImage('%1')")
                         .arg(QString::fromLatin1(c.name).replace(QLatin1Char('\\'), QLatin1String("\\\\"))));
            // Refused and merely missing names give the same warning, with the name as it was
            // given, so the warning alone does not tell the two cases apart.
            EXPECT_TRUE(messages.hasWarning(
                QStringLiteral("Could not find file for image %1 in KyPaneMgr::setActivityBarImage()").arg(QLatin1String(c.name))))
                << c.name << ": " << messages.all().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(near(rightEdge(bar), kyOtherColor)) << c.name;
            // A refused name is not kept; a safe one without a file is the choice still.
            EXPECT_EQ(panes->getActivityBarImage(), c.stored ? QLatin1String(c.name) : QLatin1String("other")) << c.name;
            EXPECT_EQ(storedImage(), c.stored ? QLatin1String(c.name) : QLatin1String("other")) << c.name;
        }
        // A file that does not decode keeps the image before it.
        panes->setActivityBarImage(QStringLiteral("other"));
        // The name has a file, so this gets past the lookup and fails only when the picture is
        // loaded.
        panes->setActivityBarImage(QStringLiteral("broken"));
        EXPECT_TRUE(near(rightEdge(bar), kyOtherColor));
    }, true);
}

TEST(KyActivityBar, AStoredNameOutsideTheFolderIsRefusedAtStart)
{
    // No application is running yet, so the path is put together by hand. The file that "../x"
    // leads to really exists, so a refusal cannot be confused with a missing file.
    const QString resources = KyTestHome::path() + QStringLiteral("/resources");
    ASSERT_TRUE(QDir().mkpath(resources + QStringLiteral("/images/backgrounds")));
    QImage outside(40, 30, QImage::Format_RGB32);
    outside.fill(kyAppleColor);
    ASSERT_TRUE(outside.save(resources + QStringLiteral("/images/x.png")));
    // Must be written before the core starts, because the name is to be read from the settings
    // during startup, not passed to a setter.
    KyAppTest::writeSettings({QStringLiteral("ActivityImage=../x")});
    kyRunPaneMgr([&](KyMainWindow* window, KyPaneMgr* panes) {
        // Log lines may still be in the buffer; without the flush the search below could miss the
        // warning.
        kyApp->flushLogBuffer();
        // findLine() gives the index of the line, so 0 or more means it was found.
        EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(),
                                      QStringLiteral("WARNING: Could not find file for image ../x in KyPaneMgr::setActivityBarImage()")),
                  0);
        KyActivityBar* bar = barOf(panes);
        styleBar(window, bar);
        // The file outside the folder is blue, so grey here shows that it was not loaded.
        EXPECT_TRUE(near(rightEdge(bar), kyBarFill));
        EXPECT_NE(panes->getActivityBarImage(), QStringLiteral("../x"));
    }, true);
    // Puts a harmless name back, so that cores started later do not read "../x" from the settings.
    KyAppTest::writeSettings({QStringLiteral("ActivityImage=Default")});
}

TEST(KyActivityBar, TheGeometryComesFromTheStyle)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        styleBar(window, bar);
        // With the test metrics this is 24 + 20 - 2 = 42.
        EXPECT_EQ(bar->height(), kyTabHeight + kyToolBarHeight - kyTabBarOverlap);
        // Equal limits mean a fixed height that the window's layout cannot stretch.
        EXPECT_EQ(bar->minimumHeight(), bar->maximumHeight());

        // Removes the tabs the core came up with, so that the indices and positions below start
        // from zero.
        panes->removeAllLayouts();
        QCoreApplication::processEvents();
        const QStringList labels{QStringLiteral("Pose"), QStringLiteral("Materials and Lights"), QStringLiteral("W")};
        for (const QString& label : labels)
            evaluate(QStringLiteral("MainWindow.getPaneMgr().createLayout('%1', '')").arg(label));
        QCoreApplication::processEvents();
        ASSERT_EQ(bar->getNumTabs(), 3);
        // Expected left end of the next tab. It advances by the stored width, from which the
        // overlap is already taken, so the tabs follow one another without a gap.
        int x = 0;
        for (int i = 0; i < 3; ++i) {
            const KyActivityTab* tab = bar->getTab(i);
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(tab->label, labels.at(i));
            EXPECT_EQ(tab->x, x);
            // For a label 30 pixels wide this gives 30 + 3 + 4 + 10 - 6 = 41, so the next tab
            // would start 41 pixels further on.
            EXPECT_EQ(tab->width, bar->fontMetrics().horizontalAdvance(labels.at(i)) + kyTabLeft + kyTabRight
                                      + 2 * kyTabMargin - kyTabOverlap);
            x += tab->width;
        }
        KyMessageCatcher messages;
        // An index past either end gives null and one warning, so callers can test the pointer
        // instead of checking the count first.
        EXPECT_EQ(bar->getTab(9), nullptr);
        EXPECT_EQ(bar->getTab(-1), nullptr);
        EXPECT_EQ(messages.warnings(), QStringList(2, QStringLiteral("Index out of range in KyActivityTabBar::getTab()")));
    }, true);
}

TEST(KyActivityBar, TabsFollowTheLayoutListOneTurnLater)
{
    kyRunPaneMgr([](KyMainWindow*, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        ASSERT_NE(bar, nullptr);
        QCoreApplication::processEvents();
        // Counts the refresh events that reach the bar. It adds no signals or slots, so a local
        // class without Q_OBJECT will do.
        struct Counter : QObject
        {
            int refreshes = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Type(KyPrivateRefreshEvent::Type))
                    ++refreshes;
                // Returning false lets the event go on to the bar; true would swallow it and the
                // tabs would not be rebuilt.
                return false;
            }
        } counter;
        bar->installEventFilter(&counter);
        panes->removeAllLayouts();
        panes->createLayout(QStringLiteral("A"), QString());
        // Lets the refresh for "A" run before the count is set back, so that it is not counted
        // with the changes that follow.
        QCoreApplication::processEvents();
        counter.refreshes = 0;
        // With a layout active, none of these switches, so only the list changes.
        evaluate(QStringLiteral("var m = MainWindow.getPaneMgr();"
                                " m.createLayout('B', ''); m.createLayout('C', ''); m.createLayout('D', ''); m.removeLayout(2);"));
        // Right after the script nothing has been delivered yet: the bar still shows the single
        // tab it had before.
        EXPECT_EQ(counter.refreshes, 0);
        EXPECT_EQ(bar->getNumTabs(), 1);
        QCoreApplication::processEvents();
        // Four changes to the list led to one event, so the bar rebuilds its tabs once per turn
        // and not once per change.
        EXPECT_EQ(counter.refreshes, 1);
        // At the time of removeLayout(2) the list was A, B, C, D, so index 2 took out C.
        ASSERT_EQ(bar->getNumTabs(), 3);
        EXPECT_EQ(bar->getTab(0)->label, QStringLiteral("A"));
        EXPECT_EQ(bar->getTab(1)->label, QStringLiteral("B"));
        EXPECT_EQ(bar->getTab(2)->label, QStringLiteral("D"));
        // Another turn with nothing changed shows that the refresh does not post a further one.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.refreshes, 1);
    }, true);
}

TEST(KyActivityBar, PressesSelectTabsCycleImagesAndOpenTheWebSite)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        styleBar(window, bar);
        makeBackgrounds({{QStringLiteral("Default.png"), kyDefaultColor}, {QStringLiteral("other.jpg"), kyOtherColor}});
        panes->removeAllLayouts();
        for (const char* label : {"One", "Two", "Three"})
            panes->createLayout(QLatin1String(label), QString());
        QCoreApplication::processEvents();
        ASSERT_EQ(bar->getNumTabs(), 3);
        // Copies, so the click positions stay as they are whatever the bar does with its own tabs
        // during the test.
        const KyActivityTab first = *bar->getTab(0);
        const KyActivityTab last = *bar->getTab(2);

        // Exactly on the first tab's right end: that tab, not the next.
        panes->setActiveLayout(2);
        // The right end counts as part of the tab. One pixel further, in the next click, is the
        // second tab.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(first.x + first.width, 5));
        EXPECT_EQ(panes->getActiveLayoutIndex(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(first.x + first.width + 1, 5));
        EXPECT_EQ(panes->getActiveLayoutIndex(), 1);

        // Right of the last tab: the next background image.
        panes->setActivityBarImage(QStringLiteral("None"));
        panes->setActivityBarImage(QStringLiteral("Default"));
        // Unlike a tick of the cycle, such a click changes the choice itself. With two files it
        // goes from Default to other and then back round to Default, passing over "None" and
        // "Cycle".
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(last.x + last.width + 5, 5));
        EXPECT_EQ(panes->getActivityBarImage(), QStringLiteral("other"));
        EXPECT_TRUE(near(rightEdge(bar), kyOtherColor));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(last.x + last.width + 5, 5));
        EXPECT_EQ(panes->getActivityBarImage(), QStringLiteral("Default"));
        // The clicks beside the tabs must not have been taken for a choice of the nearest tab.
        EXPECT_EQ(panes->getActiveLayoutIndex(), 1);

        // The logo begins 200 pixels from the right edge.
        KyUrlRecorder browser;
        const int logoY = bar->height() / 2;
        kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("WebSite"), QString());
        // Hits the logo while no address is set, so nothing may be opened.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 200, logoY));
        EXPECT_TRUE(browser.opened.isEmpty());
        kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("WebSite"), QStringLiteral("https://example.org"));
        // One pixel left of the logo. The address is set by now, so nothing opens because of the
        // position and not for want of an address.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 201, logoY));
        EXPECT_TRUE(browser.opened.isEmpty());
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 200, logoY));
        // The whole list is compared, so one click must open the address exactly once.
        EXPECT_EQ(browser.opened, QStringList{QStringLiteral("https://example.org")});
        kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("WebSite"), QString());
    }, true);
}


// The first column of the bar's last pixel row in the status area's fill: the left width.
int statusStart(KyActivityBar* bar)
{
    // The lowest pixel row lies beneath the tool buttons: they cover rows 24 to 39 of the 42, so
    // in row 41 no button hides where the status area starts.
    const QImage image = grabBar(bar);
    for (int x = 0; x < image.width(); ++x) {
        // The fills are flat, so an exact comparison is possible here. Without any such pixel the
        // result is -1.
        if (image.pixelColor(x, image.height() - 1) == kyStatusFill)
            return x;
    }
    return -1;
}

// Creates a layout and adds one action item for each pair, in order. The items come after
// createLayout(), so if the layout is already active by then, it has to be activated again before
// the bar shows their buttons.
KyPaneLayout* buttonLayout(KyPaneMgr* panes, const QString& label, const QList<std::pair<int, QString>>& items)
{
    KyPaneLayout* layout = panes->createLayout(label, QString());
    for (const auto& [type, action] : items) {
        auto* item = new KyActivityActionItem(KyActivityActionItem::Type(type));
        item->setAction(action);
        layout->addActivityActionItem(item);
    }
    return layout;
}


TEST(KyActivityBar, ButtonsFollowTheActiveLayoutAndAreReused)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        styleBar(window, bar);
        panes->removeAllLayouts();
        QList<std::pair<int, QString>> eight;
        for (int i = 0; i < 8; ++i)
            eight.append({KyActivityActionItem::Action, QStringLiteral("KyActivityAction%1").arg(i)});
        buttonLayout(panes, QStringLiteral("A"), eight);
        buttonLayout(panes, QStringLiteral("B"),
                     {{KyActivityActionItem::Action, QStringLiteral("KyActivityAction0")},
                      {KyActivityActionItem::Action, QStringLiteral("KyNoSuchAction")},
                      {KyActivityActionItem::CustomAction, QStringLiteral("No such custom action")},
                      {KyActivityActionItem::Separator, QString()},
                      {KyActivityActionItem::Action, QStringLiteral("KyActivityAction1")}});
        // Switching away and back makes layout A active with its items in place, whichever layout
        // was active before.
        panes->setActiveLayout(1);
        panes->setActiveLayout(0);
        QCoreApplication::processEvents();
        const auto shown = [&]() {
            QList<KyActivityButton*> list;
            // Buttons that the current layout does not need are hidden but kept. isHidden() asks
            // for the button's own state, without regard to whether its window is visible.
            for (KyActivityButton* button : bar->findChildren<KyActivityButton*>()) {
                if (!button->isHidden())
                    list.append(button);
            }
            // Child order is not position, so the buttons are put in order from left to right.
            std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
            return list;
        };
        // Counts hidden buttons too; the number must stay at eight through all the switches below.
        ASSERT_EQ(bar->findChildren<KyActivityButton*>().size(), 8);
        ASSERT_EQ(shown().size(), 8);
        // Centred in the tool row, which starts kyTabBarOverlap above the end of the tabs: (20 -
        // 16) / 2 - 2 + 24 = 24.
        const int y = (kyToolBarHeight - kyToolBtnSize) / 2 - kyTabBarOverlap + kyTabHeight;
        // Side by side from the left, each the square of the row, or as wide as its text where its
        // action has no icon.
        int left = kyToolSpacing;
        for (KyActivityButton* button : shown()) {
            EXPECT_EQ(button->geometry(), QRect(left, y, button->widthFor(kyToolBtnSize), kyToolBtnSize));
            if (button->getAction() && button->getAction()->icon().isNull())
                EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->getAction()->iconText()));
            left += button->width() + kyToolSpacing;
        }
        // right() is the last column inside the button, so the status area begins there and not
        // one pixel after it. Were all eight buttons square, the last would start at 2 + 7 * 18 =
        // 128 and the area at 143.
        EXPECT_EQ(statusStart(bar), shown().last()->geometry().right());

        evaluate(QStringLiteral("MainWindow.getPaneMgr().setActiveLayout(1)"));
        QCoreApplication::processEvents();
        // The three buttons of layout B are taken from the eight; none is created or deleted.
        EXPECT_EQ(bar->findChildren<KyActivityButton*>().size(), 8);
        const QList<KyActivityButton*> three = shown();
        ASSERT_EQ(three.size(), 3);
        // The missing actions leave no gap.
        int x = kyToolSpacing;
        // The divider has a width of its own but the same spacing. With square buttons the three
        // start at 2, then 2 + 16 + 2 = 20, then 20 + 6 + 2 = 28.
        const int widths[] = {three.at(0)->widthFor(kyToolBtnSize), kyToolDivExtent, three.at(2)->widthFor(kyToolBtnSize)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(three.at(i)->geometry(), QRect(x, y, widths[i], kyToolBtnSize)) << i;
            x += widths[i] + kyToolSpacing;
        }
        EXPECT_NE(three.at(0)->getAction(), nullptr);
        // A divider is a button without an action, so a reused button has to let go of the action
        // it had before.
        EXPECT_EQ(three.at(1)->getAction(), nullptr);
        // The class name proves that the reused button was given the right action and not just
        // some action.
        EXPECT_EQ(three.at(2)->getAction()->metaObject()->className(), QByteArray("KyActivityAction1"));
        // The left width counts only the shown buttons, and never less than the tabs.
        const int tabs = bar->getTab(1)->x + bar->getTab(1)->width;
        // The tabs and the buttons share the left side, so the wider of the two decides where the
        // status area may start.
        EXPECT_EQ(statusStart(bar), std::max(tabs, three.last()->geometry().right()));

        // A button runs its action: this one switches to layout 1.
        panes->setActiveLayout(0);
        QCoreApplication::processEvents();
        QTest::mouseClick(shown().at(1), Qt::LeftButton);
        EXPECT_EQ(panes->getActiveLayoutIndex(), 1);
        EXPECT_EQ(bar->findChildren<KyActivityButton*>().size(), 8);
    }, true);
}

TEST(KyActivityBar, AButtonRunsItsToggleActionAndShowsItsState)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        KyActivityTestStyle* style = styleBar(window, bar);
        panes->removeAllLayouts();
        // Comes first so that "A" can be activated as a real change once its items are there.
        panes->createLayout(QStringLiteral("Before"), QString());
        buttonLayout(panes, QStringLiteral("A"),
                     {{KyActivityActionItem::Action, QStringLiteral("KyAutoRefreshImagesAction")},
                      {KyActivityActionItem::Separator, QString()}});
        // The buttons follow the layout as it is when it becomes active.
        panes->setActiveLayout(1);
        // Buttons made after the test style was set draw in the application's style.
        KyTestStyle::setTreeStyle(bar, style);
        QCoreApplication::processEvents();
        QList<KyActivityButton*> buttons = bar->findChildren<KyActivityButton*>();
        ASSERT_EQ(buttons.size(), 2);
        // Sorted by position, the toggle comes first and the divider second.
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        KyActivityButton* button = buttons.at(0);
        QAction* action = button->getAction();
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isCheckable());
        // Lets a change of the action reach the button, then reads its corner pixel, which has to
        // be free of icon and text to show the plain fill.
        const auto fillOf = [](QWidget* widget) {
            QCoreApplication::processEvents();
            return widget->grab().toImage().pixelColor(0, 0);
        };
        EXPECT_EQ(fillOf(buttons.at(1)), kyDividerFill);
        // The starting state is read and not assumed, so the checks hold whether auto refresh is
        // on or off.
        const bool wasOn = kyApp->getImageMgr()->isAutoRefreshOn();
        EXPECT_EQ(fillOf(button), wasOn ? kyButtonOnFill : kyButtonFill);
        // The click runs the action: the image manager changes, and the button shows the new state.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(kyApp->getImageMgr()->isAutoRefreshOn(), !wasOn);
        EXPECT_EQ(action->isChecked(), !wasOn);
        EXPECT_EQ(fillOf(button), !wasOn ? kyButtonOnFill : kyButtonFill);
        // A second click also puts the image manager back as it was found.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(kyApp->getImageMgr()->isAutoRefreshOn(), wasOn);
        // A disabled action draws the button disabled.
        action->setChecked(false);
        action->setEnabled(false);
        EXPECT_EQ(fillOf(button), kyButtonOffFill);
        action->setEnabled(true);
        EXPECT_EQ(fillOf(button), kyButtonFill);
    }, true);
}

TEST(KyActivityBar, StatusTipsShowTheirTitleAndText)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        styleBar(window, bar);
        panes->removeAllLayouts();
        panes->createLayout(QStringLiteral("A"), QString());
        QCoreApplication::processEvents();
        // The only tab starts at 0 and there are no buttons, so the status area starts where this
        // tab ends.
        const int left = bar->getTab(0)->width;
        // Rows 0 to 21 for the title and 24 to 41 for the text. Rows 22 and 23, where the tab and
        // tool rows overlap, are in neither area.
        const QRect titleArea(left, 0, kyStatusLength, kyTabHeight - kyTabBarOverlap);
        const QRect textArea(left, kyTabHeight, kyStatusLength, kyToolBarHeight - kyTabBarOverlap);
        struct Case
        {
            const char* tip;
            bool title;
            bool text;
        };
        // The backslash separates title and text, and either side may be empty. A tip without one
        // is all text, and an empty tip clears both.
        const Case cases[] = {{"Title\\text", true, true}, {"\\text", false, true}, {"Title\\", true, false},
                              {"text", false, true}, {"", false, false}};
        for (const Case& c : cases) {
            window->statusBar()->showMessage(QLatin1String(c.tip));
            const QImage image = grabBar(bar);
            EXPECT_EQ(has(image, titleArea, kyTitleColor), c.title) << c.tip;
            EXPECT_EQ(has(image, textArea, kyStatusTextColor), c.text) << c.tip;
            // Each colour is also looked for in the other's area, so swapped rows or text that
            // spills over would be noticed.
            EXPECT_FALSE(has(image, textArea, kyTitleColor)) << c.tip;
            EXPECT_FALSE(has(image, titleArea, kyStatusTextColor)) << c.tip;
        }

        // A prompt has no backslash, so it appears in the text row and leaves the title row empty.
        evaluate(QStringLiteral("MainWindow.displayPrompt('hello')"));
        const QImage hello = grabBar(bar);
        EXPECT_TRUE(has(hello, textArea, kyStatusTextColor));
        EXPECT_FALSE(has(hello, titleArea, kyTitleColor));
        evaluate(QStringLiteral("MainWindow.removePrompt()"));
        EXPECT_FALSE(has(grabBar(bar), textArea, kyStatusTextColor));
    }, true);
}

TEST(KyActivityBar, HoverRegistersTheTipsOfTheTabsAndTheLogo)
{
    const QString resources = KyTestHome::path() + QStringLiteral("/resources");
    ASSERT_TRUE(QDir().mkpath(resources));
    const QString helpFile = resources + QStringLiteral("/activitybar.ksh");
    // Written before the core starts, so that the help texts are there when it loads them.
    ASSERT_TRUE(KyTestHome::writeFile(helpFile, R"(<KavStudioHelpMgr>
 <HelpText Name="ActivityTabs" Description="Layouts"><ToolTip>Switch layouts</ToolTip><StatusTip>Pick a layout</StatusTip></HelpText>
 <HelpText Name="KAVLogoLink" Description="Web"><ToolTip>Our site</ToolTip><StatusTip>Opens the site</StatusTip></HelpText>
</KavStudioHelpMgr>
)"));
    // The pointer of a server of its own: no other test's window moves it or lies under it.
    KyPrivateXServer display;
    // Has to run before the core, whose application connects to its display when it is created.
    ASSERT_TRUE(display.start());
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        styleBar(window, bar);
        // Turns off the delay of the tool tips.
        kyApp->getHelpMgr()->toolTipGroup()->setDelay(false);
        panes->removeAllLayouts();
        panes->createLayout(QStringLiteral("A"), QString());
        QCoreApplication::processEvents();
        const int left = bar->getTab(0)->width;
        const QRect titleArea(left, 0, kyStatusLength, kyTabHeight - kyTabBarOverlap);
        const QRect textArea(left, kyTabHeight, kyStatusLength, kyToolBarHeight - kyTabBarOverlap);
        struct Case
        {
            QPoint at;
            const char* toolTip;
            const char* statusTip;
        };
        // First tab, logo, the empty stretch between them, then the tab once more. Each tip
        // differs from the one before it, so the wait below cannot be satisfied by a tip left over
        // from the previous case.
        const Case cases[] = {{QPoint(2, 5), "Switch layouts", "Layouts\\Pick a layout"},
                              {QPoint(bar->width() - 190, bar->height() / 2), "Our site", "Web\\Opens the site"},
                              {QPoint(left + 20, 5), "", ""},
                              {QPoint(3, 6), "Switch layouts", "Layouts\\Pick a layout"}};
        for (const Case& c : cases) {
            QTest::mouseMove(bar, c.at);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return bar->toolTip() == QLatin1String(c.toolTip); }, 3000))
                << c.toolTip << " at " << c.at.x();
            // The help entry's description becomes the title and its status tip the text, joined
            // by the backslash at which the bar splits them again.
            EXPECT_EQ(bar->statusTip(), QLatin1String(c.statusTip));
            const QImage image = grabBar(bar);
            const bool shown = *c.statusTip != 0;
            EXPECT_EQ(has(image, titleArea, kyTitleColor), shown) << c.toolTip;
            EXPECT_EQ(has(image, textArea, kyStatusTextColor), shown) << c.toolTip;
        }
    }, true);
    // The resources folder outlives this core, so the entries are removed before other tests start
    // theirs.
    QFile::remove(helpFile);
}

TEST(KyActivityBar, EnablingShowsAndHidesTheBar)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        styleBar(window, bar);
        KyAppSignalRecorder recorder;
        QObject::connect(panes, &KyPaneMgr::activityBarEnabled, recorder.context(),
                         [&](bool on) { recorder.seen << QStringLiteral("enabled %1").arg(on); });
        // Each state is requested twice. The bar starts enabled, so the first false and the first
        // true are real changes and the other two must be without effect.
        for (bool on : {false, false, true, true}) {
            evaluate(QStringLiteral("MainWindow.getPaneMgr().enableActivityBar(%1)").arg(on ? "true" : "false"));
            QCoreApplication::processEvents();
            EXPECT_EQ(bar->isVisible(), on);
            EXPECT_EQ(evaluate(QStringLiteral("MainWindow.getPaneMgr().isActivityBarEnabled()")).toBool(), on);
        }
        // Four calls but two signals: one for each change, none for a repeated state.
        EXPECT_EQ(recorder.take(), (QStringList{QStringLiteral("enabled 0"), QStringLiteral("enabled 1")}));
    }, true);
}

TEST(KyActivityBar, TheBuiltInLookPaintsEveryPixel)
{
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        // The test style is left out on purpose here, since the subject is the look the
        // application brings itself.
        window->show();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return bar->isVisible() && bar->width() > 400; }));
        panes->removeAllLayouts();
        buttonLayout(panes, QStringLiteral("Before"), {});
        buttonLayout(panes, QStringLiteral("Buttons"),
                     {{KyActivityActionItem::Action, QStringLiteral("KyActivityAction0")},
                      {KyActivityActionItem::Separator, QString()},
                      {KyActivityActionItem::Action, QStringLiteral("KyAutoRefreshImagesAction")}});
        panes->setActiveLayout(1);
        // Fills the title and the text as well, so that every part of the bar has something to
        // paint.
        window->statusBar()->showMessage(QStringLiteral("Title\\Some text"));
        QCoreApplication::processEvents();
        // The bar paints itself without a background: whatever it leaves keeps the marker.
        const QColor marker(255, 0, 255);
        QImage image(bar->size(), QImage::Format_RGB32);
        image.fill(marker);
        bar->render(&image);
        int left = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Adds 1 for each pixel that still has the marker's exact colour, so the look itself
            // must not use that magenta.
            for (int x = 0; x < image.width(); ++x)
                left += image.pixelColor(x, y) == marker;
        }
        EXPECT_EQ(left, 0);
    }, true);
}

TEST(KyActivityBar, SeenFromOutsideTheActiveTabLiesOverBothNeighbours)
{
    // Screenshots of the root window: on a server of its own no other test's window is in them.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    kyRunPaneMgr([](KyMainWindow* window, KyPaneMgr* panes) {
        KyActivityBar* bar = barOf(panes);
        KyActivityTestStyle* style = styleBar(window, bar);
        const QColor image(0, 230, 230);
        makeBackgrounds({{QStringLiteral("Default.png"), image}});
        panes->setActivityBarImage(QStringLiteral("None"));
        panes->setActivityBarImage(QStringLiteral("Default"));
        panes->removeAllLayouts();
        for (const char* label : {"First", "Second", "Third"})
            panes->createLayout(QLatin1String(label), QString());
        QCoreApplication::processEvents();
        panes->setActiveLayout(1);
        QCoreApplication::processEvents();
        ASSERT_EQ(bar->getNumTabs(), 3);
        const KyActivityTab first = *bar->getTab(0);
        const KyActivityTab second = *bar->getTab(1);
        const KyActivityTab third = *bar->getTab(2);
        const QColor firstFill(250, 200, 0);
        const QColor thirdFill(200, 0, 250);
        // The keys are the painted left edges, 6 pixels before x, so the first tab's key is -6.
        // The active tab needs no entry.
        style->tabFills = {{first.x - kyTabOverlap, firstFill}, {third.x - kyTabOverlap, thirdFill}};
        bar->update();
        QTest::qWait(500);

        const QString file = QDir::home().filePath(QStringLiteral("activity-bar.png"));
        // ImageMagick's import captures what the server really displays, after all windows and
        // widgets have been put together.
        ASSERT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
        // Cuts the bar out of the screenshot at its position on the screen.
        const QImage shot = QImage(file).convertToFormat(QImage::Format_RGB32)
                                .copy(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
        // A screenshot that could not be read gives an empty image, which this catches before any
        // pixel is looked at.
        ASSERT_EQ(shot.size(), bar->size());
        // A row in the tabs that must be clear of their labels, as the pixels are compared
        // exactly.
        const int y = 2;
        EXPECT_EQ(shot.pixelColor(1, y), firstFill);
        EXPECT_EQ(shot.pixelColor(third.x + 1, y), thirdFill);
        EXPECT_EQ(shot.pixelColor(second.x + second.width / 2, y), kyActiveTabFill);
        // Both overlaps are the active tab's: over the end of the one before and the start of the
        // one after it.
        for (int x = second.x - kyTabOverlap; x < second.x; ++x)
            EXPECT_EQ(shot.pixelColor(x, y), kyActiveTabFill) << x;
        // The third tab is painted from third.x - 6 onwards, but the active one lies over those
        // six columns; third.x is the first column the third tab has to itself.
        for (int x = third.x - kyTabOverlap; x < third.x; ++x)
            EXPECT_EQ(shot.pixelColor(x, y), kyActiveTabFill) << x;
        EXPECT_EQ(shot.pixelColor(third.x, y), thirdFill);
        // The background image lies flush with the right edge, from its top.
        const int w = shot.width();
        // First, middle and last row of the 30 in the image. Columns w - 1 and w - 40 are its
        // outer columns, and w - 41 is the first one beside it.
        for (int row : {0, 15, 29}) {
            EXPECT_EQ(shot.pixelColor(w - 1, row), image) << row;
            EXPECT_EQ(shot.pixelColor(w - 40, row), image) << row;
            EXPECT_EQ(shot.pixelColor(w - 41, row), kyBarFill) << row;
        }
        EXPECT_EQ(shot.pixelColor(w - 1, 30), kyBarFill);

        // A real click on the first tab makes it the active one, drawn over the second.
        const QColor secondFill(120, 80, 40);
        // The second tab is about to lose its selection and would be white without an entry of its
        // own.
        style->tabFills[second.x - kyTabOverlap] = secondFill;
        ASSERT_TRUE(kyMoveTo(bar->mapToGlobal(QPoint(first.x + 3, 5))));
        // Goes through the X server like a user's click, where QTest would hand the event straight
        // to the widget.
        ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return panes->getActiveLayoutIndex() == 0; }, 5000));
        // The layout index changes before the new picture is on the screen, so the repaint gets
        // some time before the next capture.
        QTest::qWait(300);
        ASSERT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
        const QImage clicked = QImage(file).convertToFormat(QImage::Format_RGB32)
                                   .copy(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
        EXPECT_EQ(clicked.pixelColor(1, y), kyActiveTabFill);
        for (int x = second.x - kyTabOverlap; x < second.x; ++x)
            EXPECT_EQ(clicked.pixelColor(x, y), kyActiveTabFill) << x;
        EXPECT_EQ(clicked.pixelColor(second.x + second.width / 2, y), secondFill);
        // The second tab now lies over the start of the third.
        for (int x = third.x - kyTabOverlap; x < third.x; ++x)
            EXPECT_EQ(clicked.pixelColor(x, y), secondFill) << x;
    }, true);
}

} // namespace KyActivityBarTests
