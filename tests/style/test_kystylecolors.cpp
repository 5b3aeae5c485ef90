// The interface colours of a definition, their settings and the rebuild of the style they cause,
// and the colour expressions of definitions.
#include "kymessagecatcher.h"
#include "kystyletest.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kystylerebuildevent.h"
#include "general/kyscriptengine.h"
#include "style/kystyle.h"
#include "style/kystylecolorevaluator.h"
#include "style/kystylecolorobject.h"

#include <QtGui/QPainter>
#include <QtQml/QJSEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

namespace {

// Counts the style-rebuild events that reach the application.
class KyRebuildCounter : public QObject
{
public:
    int count = 0;

protected:
    // Returning false passes the event on to its receiver. With true the event would be counted
    // but the rebuild that the tests wait for would not get it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Type(KyStyleRebuildEvent::Type))
            ++count;
        return false;
    }
};

// The colour the style paints for an enabled, unpressed command button, taken from near the middle
// of a small image. The image starts fully transparent, so a style that draws nothing gives 0 and
// not a colour.
QRgb kyFilled(const QStyle* style)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    QStyleOption option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
    painter.end();
    return image.pixel(4, 4);
}

// A script that throws gives back an error value instead of stopping the test, so a mistake in the
// code shows only in what the caller checks afterwards.
QJSValue kyScript(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code);
}

} // namespace

class KyStyleColors : public KyStyleTest::Fixture
{
};

// With no interface colours every index is out of range. The three indexed calls use 0, -1 and 3;
// the getters answer with an invalid colour and an empty text, and the warnings are expected in
// the order of the calls.
TEST_F(KyStyleColors, ADefinitionWithoutUserColoursHasNone)
{
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Plain"), R"({"blocks": []})"), QString());
    ASSERT_TRUE(core->setStyleDefinition(QStringLiteral("Plain")));
    // Made after the definition is installed, so the exact list compared below holds nothing from
    // the loading.
    KyMessageCatcher catcher;
    EXPECT_EQ(kyScript(QStringLiteral("App.getStyle().getNumInterfaceColors()")).toInt(), 0);
    EXPECT_FALSE(kyScript(QStringLiteral("App.getStyle().getInterfaceColor(0)")).toVariant().value<QColor>().isValid());
    EXPECT_EQ(kyScript(QStringLiteral("App.getStyle().getInterfaceColorDescription(-1)")).toString(), QString());
    EXPECT_EQ(kyScript(QStringLiteral("App.getStyle().getStyleDefinition()")).toString(), QStringLiteral("Plain"));
    kyScript(QStringLiteral("App.getStyle().setInterfaceColor(3, new Color(1, 2, 3))"));
    EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("Index out of range in KyStyle::getInterfaceColor()"),
                                               QStringLiteral("Index out of range in KyStyle::getInterfaceColorDescription()"),
                                               QStringLiteral("Index out of range in KyStyle::setInterfaceColor()")}));
    // The style stays the application's: a script holding it does not own it.
    kyScript(QStringLiteral("var held = App.getStyle(); held = null; gc();"));
    EXPECT_NE(core->getStyle(), nullptr);
}

// Follows one colour through its whole path: the setter stores it and signals at once, while the
// rebuild waits as a posted event. The new style then reads the stored value when it is made.
TEST_F(KyStyleColors, AChangedColourIsStoredAndABurstOfChangesRebuildsTheStyleOnce)
{
    // The raw string needs a delimiter of its own: the JSON contains )" after RGB(10, 200, 30),
    // which would end a plain R"( literal.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Colours"), R"j({"blocks": [
        {"kind": "user", "name": "BarGreen", "description": "The bar", "default": "RGB(10, 200, 30)"},
        {"kind": "primitive", "id": 1, "lists": [{"flags": 0, "ops": [{"type": "fill", "expr": "BarGreen"}]}]}]})j"),
              QString());
    ASSERT_TRUE(core->setStyleDefinition(QStringLiteral("Colours")));
    KyStyle* first = core->getStyle();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getNumInterfaceColors(), 1);
    EXPECT_EQ(kyScript(QStringLiteral("App.getStyle().getInterfaceColorDescription(0)")).toString(), QStringLiteral("The bar"));
    EXPECT_EQ(kyScript(QStringLiteral("App.getStyle().getInterfaceColorDefault(0)")).toVariant().value<QColor>(),
              QColor(10, 200, 30));
    EXPECT_EQ(kyFilled(first), qRgb(10, 200, 30));
    int told = 0;
    // Connected to the first style only, so changes made on the style that replaces it are not
    // counted here.
    QObject::connect(first, &KyStyle::interfaceColorsChanged, [&]() { ++told; });
    KyRebuildCounter rebuilds;
    core->installEventFilter(&rebuilds);
    QList<KyStyle*> installed;
    QObject::connect(&core.app(), &KyApp::styleChanged, [&](KyStyle* style) { installed << style; });

    // The current value again tells nobody.
    kyScript(QStringLiteral("App.getStyle().setInterfaceColor(0, new Color(10, 200, 30))"));
    EXPECT_EQ(told, 0);

    // Three changes before the event loop turns: each stored and told, one rebuild.
    kyScript(QStringLiteral("var s = App.getStyle(); s.setInterfaceColor(0, new Color(1, 2, 3));"
                            "s.setInterfaceColor(0, new Color(4, 5, 6)); s.setInterfaceColor(0, new Color(200, 100, 50));"));
    EXPECT_EQ(told, 3);
    EXPECT_EQ(first->getInterfaceColor(0), QColor(200, 100, 50));
    EXPECT_EQ(kyScript(QStringLiteral("App.getStyle().getInterfaceColor(0)")).toVariant().value<QColor>(), QColor(200, 100, 50));
    EXPECT_TRUE(installed.isEmpty());
    EXPECT_EQ(rebuilds.count, 0);
    // Delivers the queued rebuild. The checks before this line show that the three setters have
    // only posted it, and those after it that the three requests became one.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rebuilds.count, 1);
    ASSERT_EQ(installed.size(), 1);
    // The application has a new style object from here on. The old pointer serves only for the
    // comparison below and is not used to reach a style again.
    KyStyle* rebuilt = core->getStyle();
    EXPECT_EQ(installed.first(), rebuilt);
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(rebuilt->getStyleDefinition(), QStringLiteral("Colours"));
    // The settings file holds the colour as an RGB number under its name in "Colors".
    const QString stored = QStringLiteral("Colors/BarGreen=%1").arg((200 << 16) | (100 << 8) | 50);
    // The number is 13107200 + 25600 + 50 = 13132850, so the line looked for is
    // "Colors/BarGreen=13132850".
    EXPECT_TRUE(KyAppTest::readSettingsWithPython().contains(stored))
        << KyAppTest::readSettingsWithPython().join(QLatin1Char('\n')).toStdString();
    // The new style reads the stored value, and the expression that names the colour paints in it.
    EXPECT_EQ(rebuilt->getInterfaceColor(0), QColor(200, 100, 50));
    EXPECT_EQ(rebuilt->getInterfaceColorDefault(0), QColor(10, 200, 30));
    EXPECT_EQ(kyFilled(rebuilt), qRgb(200, 100, 50));

    // Setting the value it has writes nothing: a key taken away stays away.
    ASSERT_TRUE(core->getAppSettingsMgr()->removeValue(QStringLiteral("Colors/BarGreen")));
    QCoreApplication::sendPostedEvents();
    kyScript(QStringLiteral("App.getStyle().setInterfaceColor(0, new Color(200, 100, 50))"));
    QCoreApplication::sendPostedEvents();
    // Still the one rebuild of the burst: neither taking the key away nor setting the current
    // colour has caused another.
    EXPECT_EQ(rebuilds.count, 1);
    EXPECT_FALSE(KyAppTest::readSettingsWithPython().join(QLatin1Char('\n')).contains(QStringLiteral("BarGreen")));
    core->removeEventFilter(&rebuilds);
}

TEST_F(KyStyleColors, AStoredValueThatIsNoNumberReadsAsTheDefault)
{
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Colours"), R"j({"blocks": [
        {"kind": "user", "name": "BarGreen", "description": "The bar", "default": "RGB(10, 200, 30)"},
        {"kind": "user", "name": "Shade", "description": "A shade", "default": "RGB(1, 1, 1)"}]})j"),
              QString());
    // The text "green" stands where a number is expected, so the first colour has to fall back on
    // its default. The second is a valid number whose bytes are the channels: 0x10, 0x20 and 0x30.
    core->getAppSettingsMgr()->setStringValue(QStringLiteral("Colors/BarGreen"), QStringLiteral("green"));
    core->getAppSettingsMgr()->setIntValue(QStringLiteral("Colors/Shade"), 0x102030);
    // Made after both settings are stored and never installed in the application, so the getters
    // are tested on the style alone.
    KyStyle style(QStringLiteral("Colours"), nullptr);
    ASSERT_EQ(style.getNumInterfaceColors(), 2);
    EXPECT_EQ(style.getInterfaceColor(0), QColor(10, 200, 30));
    EXPECT_EQ(style.getInterfaceColor(1), QColor(0x10, 0x20, 0x30));
}

class KyStyleExpressions : public KyStyleTest::Fixture
{
};

TEST_F(KyStyleExpressions, ExpressionsOfRolesColoursComponentsAndConstructors)
{
    KyStyleColorEvaluator evaluator;
    bool ok = false;
    // Roles are white until they are set.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("Button"), &ok), QColor(Qt::white));
    EXPECT_TRUE(ok);
    const QColor button(120, 60, 30);
    const QColor highlight(10, 20, 200);
    // Roles are set by number and read by name: 1 answers to "Button" and 12 to "Highlight", as
    // the cases show. Setting 16 must not disturb either of them.
    evaluator.setRole(1, button);
    evaluator.setRole(12, highlight);
    evaluator.setRole(16, Qt::red);
    // An invalid colour marks an expression that must be refused. Components are cut to whole
    // numbers and held within 0 to 255: Button.R / 2 is 60, Button.G - 10 is 50 and 300 becomes
    // 255, while -4 becomes 0, 2.9 becomes 2 and 9 % 5 is 4. The HSV case is refused because its
    // final .R leaves a number and not a colour. "Button" is repeated after dark(150) to show that
    // the call leaves the role itself unchanged.
    const struct {
        const char* expression;
        QColor colour;
    } cases[] = {
        {"Button", button},
        {"Button.dark(150)", button.darker(150)},
        {"Button", button},
        {"Highlight.light(120)", highlight.lighter(120)},
        {"RGB(255, 0, 0)", QColor(255, 0, 0)},
        {"HSV(0, 255, 255)", QColor(255, 0, 0)},
        {"RGB(Button.R / 2, Button.G - 10, 300)", QColor(60, 50, 255)},
        {"RGB(-4, 2.9, (1 + 2) * 3 % 5)", QColor(0, 2, 4)},
        {"HSV(400, Button.S, 300).R", QColor()},
        {"RGB(HSV(0, 255, 255).R, Button.light(100).G, Highlight.B)", QColor(255, 60, 200)},
        {"  Button . dark ( 100 ) ", button},
        {"(((Button)))", button},
        {"HSV(Button.H, Button.S, Button.V)", QColor::fromHsv(button.hsvHue(), button.hsvSaturation(), button.value()).toRgb()},
    };
    for (const auto& c : cases) {
        // A catcher for each case keeps the warning count separate: none for an accepted
        // expression, exactly one for a refused one.
        KyMessageCatcher catcher;
        const QColor result = evaluator.evaluate(QString::fromLatin1(c.expression), &ok);
        EXPECT_EQ(result, c.colour) << c.expression;
        EXPECT_EQ(ok, c.colour.isValid()) << c.expression;
        EXPECT_EQ(catcher.warnings().size(), c.colour.isValid() ? 0 : 1) << c.expression;
    }
    // A colour added is usable by the expressions after it only.
    EXPECT_FALSE(evaluator.evaluate(QStringLiteral("Late"), &ok).isValid());
    EXPECT_FALSE(ok);
    // The same name was refused just above. A factor of 100 leaves a colour as it is, so the
    // result shows the added colour itself.
    evaluator.addColor(QStringLiteral("Late"), QColor(7, 8, 9));
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("Late.light(100)"), &ok), QColor(7, 8, 9));
    EXPECT_TRUE(ok);

    // Counted before the refusals and compared after them, so a refused expression that left an
    // object behind in the evaluator would show.
    const int children = int(evaluator.children().size());
    // Brackets are allowed, as "(((Button)))" above shows, but ten thousand levels must be refused
    // with a warning. A reader that recursed without a limit could run out of stack here.
    QString deep;
    for (int i = 0; i < 10000; ++i)
        deep += QLatin1Char('(');
    deep += QStringLiteral("Button");
    for (int i = 0; i < 10000; ++i)
        deep += QLatin1Char(')');
    // Each entry breaks a different rule, among them a result that is no colour, an unknown or
    // wrongly cased name, an assignment, a statement, a wrong number of arguments, a division by
    // zero and trailing text after a complete expression.
    const QString refused[] = {
        QStringLiteral("42"),
        QStringLiteral("'text'"),
        QStringLiteral("Nope"),
        QStringLiteral("Button.R = 3"),
        QStringLiteral("while (true) {}"),
        QStringLiteral("App.quit()"),
        QStringLiteral("RGB(1, 2)"),
        QStringLiteral("Button.light()"),
        QString(),
        deep,
        QStringLiteral("button"),
        QStringLiteral("RGB(1, 2, 3, 4)"),
        QStringLiteral("Button / 0"),
        QStringLiteral("RGB(1 / 0, 2, 3)"),
        QStringLiteral("Button.X"),
        QStringLiteral("Button + 1"),
        QStringLiteral("4.R"),
        QStringLiteral("Button;"),
        QStringLiteral("Button.light(2)(3)"),
        QStringLiteral("RGB"),
    };
    for (const QString& expression : refused) {
        KyMessageCatcher catcher;
        // Set to true first, so that the check below proves the evaluator clears it.
        ok = true;
        EXPECT_FALSE(evaluator.evaluate(expression, &ok).isValid()) << expression.left(40).toStdString();
        EXPECT_FALSE(ok) << expression.left(40).toStdString();
        ASSERT_EQ(catcher.warnings().size(), 1) << expression.left(40).toStdString();
        // Only the first 20 characters of the expression are compared, so the test does not
        // require the message to quote the deep one whole.
        EXPECT_TRUE(catcher.warnings().first().startsWith(
            QStringLiteral("Invalid colour expression in style definition: \"") + expression.left(20)))
            << catcher.warnings().first().toStdString();
    }
    // Nothing refused changed anything.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("Button")), button);
    EXPECT_EQ(int(evaluator.children().size()), children);

    // The constructors and the colours' members are callable from scripts too.
    QJSEngine engine;
    QJSValue object = engine.newQObject(&evaluator);
    // The engine may take ownership of an object without a parent and delete it on collection. The
    // evaluator is a local variable, so that would destroy it twice.
    QJSEngine::setObjectOwnership(&evaluator, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("evaluator"), object);
    EXPECT_EQ(engine.evaluate(QStringLiteral("evaluator.RGB(300, -2, 7)")).toVariant().value<QColor>(), QColor(255, 0, 7));
    EXPECT_EQ(engine.evaluate(QStringLiteral("evaluator.HSV(0, 255, 255)")).toVariant().value<QColor>(), QColor(255, 0, 0));
    KyStyleColorObject* late = evaluator.findColor(QStringLiteral("Late"));
    ASSERT_NE(late, nullptr);
    // The pointer comes from the evaluator and is used again after the scripts below, so the
    // engine must not own it either.
    QJSEngine::setObjectOwnership(late, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("late"), engine.newQObject(late));
    // 7 + 8 + 9 = 24.
    EXPECT_EQ(engine.evaluate(QStringLiteral("late.R + late.G + late.B")).toInt(), 24);
    EXPECT_EQ(engine.evaluate(QStringLiteral("late.dark(200)")).toVariant().value<QColor>(), QColor(7, 8, 9).darker(200));
    // Assigning a component in a script changes the C++ object itself. Only green differs
    // afterwards; red and blue keep 7 and 9.
    engine.evaluate(QStringLiteral("late.G = 99"));
    EXPECT_EQ(late->color(), QColor(7, 99, 9));
    engine.evaluate(QStringLiteral("late.V = 255"));
    EXPECT_EQ(late->value(), 255);
}
