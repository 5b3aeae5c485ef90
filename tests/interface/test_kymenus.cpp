// The menu whose entries answer with ids, the menu button and the drop button: building and
// running the menu through the script engine with keys typed into it, the menu button's
// selection, and the label and arrow that the drop and menu buttons draw.
#include "interface/kydropbutton.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymenu.h"
#include "interface/kymenubutton.h"
#include "interface/kyshaderpane.h"
#include "actions/kyaction.h"
#include "general/kyscriptengine.h"
#include "opengl/kyviewcameramenu.h"
#include "style/kystyle.h"

#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytextrecorder.h"
#include "kywidgettest.h"

#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtQml/QJSEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOption>

#include <functional>

class KyTestMenuAction : public KyAction
{
    Q_OBJECT
public:
    KyTestMenuAction()
        : KyAction(QStringLiteral("Menu Test"), QStringLiteral("An action in a menu"))
    {
    }
};

// The receiver of a menu item: counts its calls.
class KyMenuReceiver : public QObject
{
    Q_OBJECT
public:
    int hits = 0;

public slots:
    void hit() { ++hits; }
};

namespace {

constexpr int kyArrowExtent = 12;   // ComboBoxArrowExtent
constexpr int kyControlHeight = 20; // PropertyControlHeight

// Records where the combo-box arrows go and paints them as solid red squares; draws the rest as
// the test style does.
class KyArrowStyle : public KyTestStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override
    {
        if (static_cast<unsigned int>(element) == KyStyle::ComboBoxArrow) {
            arrows.push_back(option->rect);
            states.push_back(static_cast<unsigned int>(option->state));
            painter->fillRect(option->rect, Qt::red);
            return;
        }
        KyTestStyle::drawPrimitive(element, option, painter, widget);
    }

    mutable std::vector<QRect> arrows;
    mutable std::vector<unsigned int> states;
};

class KyMenuTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        KyWidgetTest::SetUp();
        ASSERT_NE(kyScriptEngine, nullptr);
        engine = kyScriptEngine->getInterpreter();
    }

    // Runs the script with the objects as globals of their names; the result as text, or the
    // error's text with a "!" in front.
    QString run(const QString& code, const std::vector<std::pair<const char*, QObject*>>& globals)
    {
        for (const auto& [name, object] : globals) {
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
            engine->globalObject().setProperty(QLatin1String(name), engine->newQObject(object));
        }
        const QJSValue result = engine->evaluate(code);
        return result.isError() ? QLatin1Char('!') + result.toString() : result.toString();
    }

    QJSEngine* engine = nullptr;
};

// Types the keys, one after another, into whichever popup is open at the time: the menu's run is
// modal, so the keys come from timers.
void kyTypeIntoPopups(const QList<Qt::Key>& keys)
{
    auto* remaining = new QList<Qt::Key>(keys);
    auto* next = new std::function<void()>;
    *next = [remaining, next]() {
        QWidget* popup = QApplication::activePopupWidget();
        if (remaining->isEmpty() || !popup) {
            delete remaining;
            delete next;
            return;
        }
        QTest::keyClick(popup, remaining->takeFirst());
        QTimer::singleShot(30, *next);
    };
    QTimer::singleShot(50, *next);
}

TEST_F(KyMenuTest, ItemsAndActionsNumberFrom1000AndBadMenuNumbersWarnAndChangeNothing)
{
    KyMenu menu;
    KyTestMenuAction action;
    const struct
    {
        const char* code;
        const char* result;
        const char* warning;  // the one warning the line gives, or none
    } lines[] = {
        {"menu.isEmpty()", "true", nullptr},
        {"menu.addSubMenu('S')", "1", nullptr},
        {"menu.isEmpty()", "true", nullptr},
        {"menu.addItem('A', 1)", "1000", nullptr},
        {"menu.isEmpty()", "false", nullptr},
        {"menu.addAction(action, 1)", "1001", nullptr},
        {"menu.addItem('B')", "1002", nullptr},
        {"menu.addItem('C', -3)", "1003", nullptr},
        {"menu.addItem('x', 2)", "0", "Menu id out of range in KyMenu::addItem()"},
        {"menu.addAction(action, 2)", "0", "Menu id out of range in KyMenu::addItem()"},
        {"menu.addSubMenu('T', 9)", "0", "Menu id out of range in KyMenu::addSubMenu()"},
        {"menu.addSeparator(9)", "undefined", "Menu id out of range in KyMenu::addSeparator()"},
        {"menu.addSubMenu('U', 1)", "2", nullptr},
        {"menu.addItem('D', 2)", "1004", nullptr},
    };
    // The engine's own remarks on the action's class come when it first meets it.
    run(QStringLiteral("0"), {{"menu", &menu}, {"action", &action}});
    for (const auto& line : lines) {
        SCOPED_TRACE(line.code);
        KyMessageCatcher catcher;
        EXPECT_EQ(run(QString::fromLatin1(line.code), {{"menu", &menu}, {"action", &action}}),
                  QString::fromLatin1(line.result));
        EXPECT_EQ(catcher.warnings(), line.warning ? QStringList{QString::fromLatin1(line.warning)} : QStringList());
    }
    // The refused calls added nothing: the root holds the sub-menu, B and C; S holds A, the action
    // and U; U holds D.
    QStringList root;
    for (QAction* entry : menu.actions())
        root << entry->text();
    EXPECT_EQ(root, QStringList({QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("C")}));
    QMenu* sub = menu.actions().at(0)->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 3);
    EXPECT_EQ(sub->actions().at(1), &action);
    ASSERT_NE(sub->actions().at(2)->menu(), nullptr);
    EXPECT_EQ(sub->actions().at(2)->menu()->actions().size(), 1);
    // The sub-menus are the menu's own.
    EXPECT_EQ(sub->parent(), &menu);
}

TEST_F(KyMenuTest, RunningAnswersTheChosenIdOrMinusOneAndTheIdsHoldForTheNextRun)
{
    KyMenu menu;
    KyTestMenuAction action;
    KyMenuReceiver receiver;
    ASSERT_EQ(run(QStringLiteral("[menu.addSubMenu('Sub'), menu.addItem('A', 1), menu.addAction(action, 1),"
                                 " menu.addSeparator(), menu.addItem('R', receiver, 'hit()'),"
                                 " menu.addItem('B')].join(' ')"),
                  {{"menu", &menu}, {"action", &action}, {"receiver", &receiver}}),
              QStringLiteral("1 1000 1001  1002 1003"));
    // The C++ form of the receiver item.
    EXPECT_EQ(menu.addItem(QStringLiteral("Q"), &receiver, SLOT(hit())), 1004);
    QSignalSpy activated(&menu, &KyMenu::activated);
    QSignalSpy triggered(&action, &QAction::triggered);

    const struct
    {
        const char* what;
        QList<Qt::Key> keys;
        int chosen;
        int hits;
    } runs[] = {
        {"dismissed", {Qt::Key_Escape}, -1, 0},
        {"the sub-menu's item", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}, 1000, 0},
        {"the action", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, 1001, 0},
        {"the receiver item", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 1002, 1},
        {"the receiver item of C++", {Qt::Key_Up, Qt::Key_Return}, 1004, 2},
        {"the sub-menu's item again", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}, 1000, 2},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        activated.clear();
        kyTypeIntoPopups(r.keys);
        EXPECT_EQ(run(QStringLiteral("menu.exec()"), {{"menu", &menu}}), QString::number(r.chosen));
        EXPECT_EQ(receiver.hits, r.hits);
        if (r.chosen < 0) {
            EXPECT_TRUE(activated.isEmpty());
        } else {
            ASSERT_EQ(activated.size(), 1);
            EXPECT_EQ(activated.at(0).at(0).toInt(), r.chosen);
        }
        EXPECT_FALSE(menu.isVisible());
    }
    // The action did its own work when chosen, once.
    EXPECT_EQ(triggered.size(), 1);
    // Triggered from anywhere else, it is no choice in the menu.
    activated.clear();
    action.trigger();
    EXPECT_TRUE(activated.isEmpty());
}

TEST_F(KyMenuTest, ThePointOfARunIsWhereTheMenuOpens)
{
    KyMenu menu;
    menu.addItem(QStringLiteral("Only"));
    QPoint shownAt(-1, -1);
    QTimer::singleShot(50, [&]() {
        shownAt = menu.pos();
        menu.close();
    });
    EXPECT_EQ(menu.exec(QPoint(120, 90)), -1);
    EXPECT_EQ(shownAt, QPoint(120, 90));
}

using KyMenuButtonTest = KyMenuTest;

TEST_F(KyMenuButtonTest, TheChosenItemIsShownAndRemovingItBringsTheIndeterminateTextBack)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto* button = new KyMenuButton(&window, "Units", QStringLiteral("<Any>"));
    button->setGeometry(20, 20, 120, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto ask = [&](const char* code) { return run(QString::fromLatin1(code), {{"button", button}}); };
    EXPECT_EQ(ask("[button.getButtonText(), button.getSelectionID(), button.getSelectionIndex()].join()"),
              QStringLiteral("<Any>,-1,-1"));
    EXPECT_EQ(ask("[button.insertItem('Inch', 7), button.insertItem('Foot'), button.insertSeparator(),"
                  " button.insertItem('Yard', 3, 0), button.count()].join()"),
              QStringLiteral("7,-2,-3,3,4"));
    EXPECT_EQ(button->getMenu()->objectName(), QStringLiteral("Menu"));

    // The press runs the menu below the button; the second item (Inch, after Yard) is chosen.
    QSignalSpy ids(button, &KyMenuButton::menuIDSelected);
    QSignalSpy indexes(button, &KyMenuButton::menuIndexSelected);
    QPoint shownAt(-1, -1);
    QTimer::singleShot(40, [&]() { shownAt = button->getMenu()->pos(); });
    kyTypeIntoPopups({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height() - 1)));
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(ask("[button.getButtonText(), button.getSelectionID(), button.getSelectionIndex()].join()"),
              QStringLiteral("Inch,7,1"));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(ids.at(0).at(0).toInt(), 7);
    ASSERT_EQ(indexes.size(), 1);
    EXPECT_EQ(indexes.at(0).at(0).toInt(), 1);

    // Removing another item keeps the choice; removing the chosen one forgets it.
    EXPECT_EQ(ask("button.removeItem(-2); [button.getButtonText(), button.getSelectionIndex()].join()"),
              QStringLiteral("Inch,1"));
    EXPECT_EQ(ask("button.removeItem(7); [button.getButtonText(), button.getSelectionID(), button.count()].join()"),
              QStringLiteral("<Any>,-1,2"));
}

TEST_F(KyMenuButtonTest, IndeterminateTextAndSelectingFromScripts)
{
    KyMenuButton button(nullptr, "Units", QStringLiteral("T"));
    const auto ask = [&](const char* code) { return run(QString::fromLatin1(code), {{"button", &button}}); };
    ask("button.insertItem('One', 1); button.insertItem('', 2); button.insertItem('Three', 3);");
    QSignalSpy ids(&button, &KyMenuButton::menuIDSelected);
    QSignalSpy indexes(&button, &KyMenuButton::menuIndexSelected);
    const struct
    {
        const char* code;
        const char* shown;  // text, id, index after the line
        int id;             // the ids announced, -99 for none
        int index;
    } lines[] = {
        {"button.setIndeterminateText('U')", "T,-1,-1", -99, 0},
        {"button.selectItem(3)", "Three,3,2", 3, 2},
        // An item without text is announced but changes nothing.
        {"button.selectItem(2)", "Three,3,2", 2, 1},
        {"button.selectItemAt(0)", "One,1,0", 1, 0},
        {"button.setIndeterminateText('V', true)", "V,-1,-1", -99, 0},
        {"button.selectItem(1); button.setButtonText('Typed')", "Typed,-1,-1", 1, 0},
        {"button.selectItem(3); button.setIndeterminate()", "V,-1,-1", 3, 2},
        {"button.selectItem(1); button.clear(); button.count()", "V,-1,-1", 1, 0},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.code);
        ids.clear();
        indexes.clear();
        const QString result = ask(line.code);
        EXPECT_FALSE(result.startsWith(QLatin1Char('!'))) << result.toStdString();
        EXPECT_EQ(ask("[button.getButtonText(), button.getSelectionID(), button.getSelectionIndex()].join()"),
                  QString::fromLatin1(line.shown));
        if (line.id == -99) {
            EXPECT_TRUE(ids.isEmpty());
        } else {
            ASSERT_EQ(ids.size(), 1);
            EXPECT_EQ(ids.at(0).at(0).toInt(), line.id);
            EXPECT_EQ(indexes.at(0).at(0).toInt(), line.index);
        }
    }
    EXPECT_EQ(button.count(), 0);
    EXPECT_EQ(ask("button.getIndeterminateText()"), QStringLiteral("V"));
}

class KyDropButtonTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        KyWidgetTest::SetUp();
        recorder = new KyArrowStyle;
        recorder->setPixelMetric(KyStyle::ComboBoxArrowExtent, kyArrowExtent);
        recorder->setPixelMetric(KyStyle::PropertyControlHeight, kyControlHeight);
        QApplication::setStyle(recorder);
    }

    // The arrows and texts that painting the button drew.
    QStringList paint(QPushButton& button)
    {
        recorder->arrows.clear();
        recorder->states.clear();
        KyTextRecorder device(button.size());
        button.render(&device);
        return device.texts();
    }
    // The rule: half a row from the right edge, but never left of the centred place.
    static QRect expectedArrow(const QSize& size)
    {
        const int x = std::max(size.width() - 1 - kyControlHeight / 2 - kyArrowExtent, (size.width() - kyArrowExtent) / 2);
        return QRect(x, (size.height() - kyArrowExtent) / 2, kyArrowExtent, kyArrowExtent);
    }

    KyArrowStyle* recorder = nullptr;
};

TEST_F(KyDropButtonTest, TheArrowStandsHalfARowFromTheRightOrInTheMiddleOfANarrowButton)
{
    KyDropButton drop(nullptr, QStringLiteral("Drop"));
    KyMenuButton menuButton(nullptr, "Menu", QStringLiteral("None"));
    EXPECT_EQ(drop.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(drop.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(drop.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    const struct
    {
        QSize size;
        int left;
    } cases[] = {
        {{100, 20}, 99 - 10 - 12},  // 77, right of the centre (44)
        {{30, 24}, 9},              // 29 - 22 = 7 would lie left of the centre
        {{20, 20}, 4},              // very narrow: centred
        {{8, 20}, -2},              // narrower than the arrow: still centred
    };
    for (QPushButton* button : {static_cast<QPushButton*>(&drop), static_cast<QPushButton*>(&menuButton)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(button->objectName().toStdString() + " " + std::to_string(c.size.width()));
            button->resize(c.size);
            paint(*button);
            ASSERT_EQ(recorder->arrows.size(), 1u);
            EXPECT_EQ(recorder->arrows[0], expectedArrow(c.size));
            EXPECT_EQ(recorder->arrows[0].left(), c.left);
        }
    }
    // The flags of the arrow follow the button.
    drop.resize(100, 20);
    paint(drop);
    EXPECT_EQ(recorder->states[0] & (QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Sunken),
              unsigned(QStyle::State_Enabled | QStyle::State_Raised));
    drop.setEnabled(false);
    drop.setDown(true);
    paint(drop);
    EXPECT_EQ(recorder->states[0] & (QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Sunken),
              unsigned(QStyle::State_Sunken));
}

TEST_F(KyDropButtonTest, TheLabelStartsHalfARowInAndALongOneRunsUnclippedUnderTheArrow)
{
    KyDropButton drop(nullptr, QStringLiteral("Drop"));
    drop.resize(60, 24);
    const QString longText = QStringLiteral("A label far longer than its button");
    drop.setText(longText);
    EXPECT_EQ(paint(drop), QStringList{longText + QStringLiteral("@10")});
    // One line, the baseline centred by the ascent.
    {
        KyTextRecorder device(drop.size());
        drop.render(&device);
        const int ascent = QFontMetrics(drop.font()).ascent();
        ASSERT_EQ(device.points().size(), 1);
        EXPECT_EQ(qRound(device.points().at(0).y()), (24 - ascent) / 2 + ascent);
    }
    // The arrow is painted over the text.
    QPalette palette = drop.palette();
    palette.setColor(QPalette::ButtonText, Qt::blue);
    drop.setPalette(palette);
    const QImage image = drop.grab().toImage();
    const QRect arrow = expectedArrow(drop.size());
    EXPECT_EQ(image.pixelColor(arrow.center()), QColor(Qt::red));
    int textPixels = 0;
    for (int x = 10; x < arrow.left(); ++x)
        for (int y = 0; y < image.height(); ++y)
            textPixels += image.pixelColor(x, y).blue() > 150 && image.pixelColor(x, y).red() < 100;
    EXPECT_GT(textPixels, 10);

    // With an icon the text begins 4 pixels after it.
    QPixmap icon(8, 8);
    icon.fill(Qt::green);
    drop.setIcon(QIcon(icon));
    drop.setIconSize(QSize(8, 8));
    EXPECT_EQ(paint(drop), QStringList{longText + QStringLiteral("@22")});
    const QImage withIcon = drop.grab().toImage();
    EXPECT_EQ(withIcon.pixelColor(10, (24 - 8) / 2), QColor(Qt::green));
    EXPECT_EQ(withIcon.pixelColor(17, (24 - 8) / 2 + 7), QColor(Qt::green));
}

TEST_F(KyDropButtonTest, TheViewsCameraChooserAndTheSurfacesMaterialButtonDrawByTheRule)
{
    KyViewCameraMenu cameras(nullptr, QStringLiteral("CameraMenu"));
    KyShaderPane pane;
    auto* material = pane.findChild<KyDropButton*>(QStringLiteral("MaterialList"));
    ASSERT_NE(material, nullptr);
    for (QPushButton* button : {static_cast<QPushButton*>(&cameras), static_cast<QPushButton*>(material)}) {
        SCOPED_TRACE(button->objectName().toStdString());
        button->setText(QStringLiteral("Front"));
        button->resize(140, 22);
        const QStringList texts = paint(*button);
        ASSERT_EQ(recorder->arrows.size(), 1u);
        // The camera chooser sizes itself to its longest entry.
        EXPECT_EQ(recorder->arrows[0], expectedArrow(button->size()));
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts.at(0), QStringLiteral("Front@10"));
    }
}

TEST_F(KyMenuTest, TheBuiltInLookDrawsTheArrowWithoutAStyleDefinition)
{
    style->setPixelMetric(KyStyle::ComboBoxArrowExtent, kyArrowExtent);
    style->setPixelMetric(KyStyle::PropertyControlHeight, kyControlHeight);
    KyDropButton drop(nullptr, QStringLiteral("Drop"));
    drop.resize(100, 24);
    const QImage enabled = drop.grab().toImage();
    // The square of the arrow: X = 99 - 10 - 12 = 77, centred in the height.
    const QRect square(77, (24 - kyArrowExtent) / 2, kyArrowExtent, kyArrowExtent);
    const QColor ink = drop.palette().color(QPalette::ButtonText);
    EXPECT_EQ(enabled.pixelColor(square.center().x(), square.center().y() - 1), ink);
    // Pointing down: wide at the top, nothing in the square's bottom corners.
    EXPECT_NE(enabled.pixelColor(square.left(), square.bottom()), ink);
    EXPECT_NE(enabled.pixelColor(square.right(), square.bottom()), ink);
    drop.setEnabled(false);
    EXPECT_NE(drop.grab().toImage().pixelColor(square.center().x(), square.center().y() - 1), ink);
}

// Plug-ins build on these widgets: the core library exports their constructors, as nm reads its
// dynamic symbol table.
TEST(KySharedWidgets, TheConstructorsAreExportedByTheCoreLibrary)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-DC"), QStringLiteral("--defined-only"),
                                    KyTestHome::buildHome() + QStringLiteral("/libkycore.so")});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(nm.exitCode(), 0);
    const QString symbols = QString::fromLatin1(nm.readAllStandardOutput());
    for (const char* name : {"KyMenuButton", "KyCollapsibleToolBar", "KyCollapsibleToggle", "KyPopIconButton",
                             "KyScalePresetList", "KyScalePresetControl", "KyMenu", "KyDropButton", "KyMouseButton",
                             "KyButtonBar", "KyBarButton"}) {
        const QString constructor = QStringLiteral(" T %1::%1(").arg(QLatin1String(name));
        EXPECT_TRUE(symbols.contains(constructor)) << name;
    }
}

} // namespace

#include "test_kymenus.moc"
