// Numeric expressions: code that computes a property's value from its input and the time, run in
// an engine that knows nothing of the application and stops code that runs too long; what a file
// keeps of them; and the program running one from a script.
#include "kydrivertest.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "fileio/kyoutfile.h"
#include "general/kyscriptengine.h"
#include "properties/kynumericexpression.h"
#include "properties/kynumericexpressionengine.h"

#include <QtCore/QElapsedTimer>
#include <QtQml/QJSValue>
#include <QtQml/QJSEngine>

using KyExpressions = KyFloatPropertyCase;

namespace {

// A property with keys 1 at 0 and 5 at 100, and an expression of that code on it.
struct KyExpressionOnKeys
{
    KyFloatProperty prop{QStringLiteral("Dial"), true, false, 0};
    KyNumericExpression* expression;

    explicit KyExpressionOnKeys(const QString& code) : expression(new KyNumericExpression(code))
    {
        prop.setValue(0, 1.0f);
        prop.setValue(100, 5.0f);
        prop.insertController(expression);
    }
};

bool kyExpressionWarnedOnce(const KyMessageCatcher& catcher)
{
    const QStringList warnings = catcher.warnings();
    return warnings.size() == 1 && warnings.first().startsWith(QStringLiteral("Numeric expression failed"));
}

} // namespace

TEST_F(KyExpressions, CodeComputesTheValueFromItsInput)
{
    struct Case
    {
        const char* code;
        KyTime time;
        double value;
    };
    const Case cases[] = {
        {"value = value * 2", 0, 2},
        {"value = value * 2", 50, 6},
        {"value = value * 2", 100, 10},
        // A constant, whatever the keys say.
        {"value = 7", 0, 7},
        {"value = 7", 50, 7},
        {"value = 7", 100, 7},
        // The time being evaluated, not the scene's.
        {"value = time", 250, 250},
        {"value = value + time / 100", 50, 3.5},
        {"value = Math.sqrt(value) + Math.max(1, 2)", 100, std::sqrt(5.0) + 2},
        {"var t = value; t = t + 1; value = t", 0, 2},
        // Empty code passes the input through.
        {"", 50, 3},
    };
    KyMessageCatcher catcher;
    for (const Case& c : cases) {
        KyExpressionOnKeys on(QString::fromLatin1(c.code));
        EXPECT_DOUBLE_EQ(on.prop.getValue(c.time), c.value) << c.code << " at " << c.time;
        EXPECT_EQ(on.expression->getExpression(), QString::fromLatin1(c.code));
    }
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();

    KyNumericExpression expression;
    EXPECT_TRUE(expression.isActive());
    EXPECT_EQ(expression.getExpression(), QString());
    EXPECT_EQ(expression.description(), QStringLiteral("Property Link Controller"));
    EXPECT_EQ(expression.getWidgetClass(), QString());
    EXPECT_EQ(expression.effect(), KyController::ModifyValue);
    EXPECT_EQ(expression.applyInverse(4, 0, false), 4.0);
}

TEST_F(KyExpressions, TheTimeCannotBeChangedByTheCode)
{
    // The second expression of the chain sees the time the first was given.
    KyFloatProperty prop(QStringLiteral("Dial"), true, false, 0);
    prop.insertController(new KyNumericExpression(QStringLiteral("time = 99; value = time")));
    prop.insertController(new KyNumericExpression(QStringLiteral("value = value * 1000 + time")));
    EXPECT_EQ(prop.getValue(250), 99 * 1000 + 250.0);
}

TEST_F(KyExpressions, AnInactiveExpressionRunsNoCode)
{
    // The count lives in the expressions' engine: it grows only when the code runs.
    KyExpressionOnKeys on(QStringLiteral("if (typeof runs == 'undefined') runs = 0; runs = runs + 1; value = runs"));
    KyDriverSignalCount signal(on.expression);
    EXPECT_EQ(on.prop.getValue(0), 1.0);
    on.expression->setActive(false);
    on.expression->setActive(false);
    EXPECT_EQ(signal.count, 1);
    EXPECT_EQ(on.prop.getValue(0), 1.0);
    EXPECT_EQ(on.prop.getValue(100), 5.0);
    on.expression->invalidate();
    EXPECT_EQ(signal.count, 1);
    on.expression->setActive(true);
    EXPECT_EQ(on.prop.getValue(0), 2.0);
    on.expression->invalidate();
    EXPECT_EQ(signal.count, 3);

    // Changing the code says nothing by itself.
    on.expression->setExpression(QStringLiteral("value = 0"));
    EXPECT_EQ(signal.count, 3);

    // Code that would never end is not run either.
    KyMessageCatcher catcher;
    KyExpressionOnKeys endless(QStringLiteral("while (true) {}"));
    endless.expression->setActive(false);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(endless.prop.getValue(50), 3.0);
    EXPECT_LT(timer.elapsed(), KyNumericExpressionEngine::timeLimitMs / 2);
    EXPECT_TRUE(catcher.isEmpty());
}

TEST_F(KyExpressions, TheApplicationIsOutOfReach)
{
    // The script objects of the application and its object factories, and the toolkit's extras.
    const char* const names[] = {"App",   "Scene",   "MainWindow", "UndoStack",         "OpenGL",
                                 "KyFloatProperty", "KyERCLink", "KyScript", "KyNumericExpression",
                                 "print", "console", "Qt",         "gc",                "require",
                                 "process", "File",  "Dir",        "Process"};
    ASSERT_NE(kyScriptEngine, nullptr);
    KyMessageCatcher catcher;
    for (const char* name : names) {
        KyExpressionOnKeys on(QStringLiteral("value = (typeof %1 == 'undefined') ? 100 : -100").arg(QLatin1String(name)));
        EXPECT_EQ(on.prop.getValue(0), 100.0) << name;
    }
    // The application's own engine does know App, so the difference is the expressions' engine.
    EXPECT_TRUE(kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("typeof App")).toString() != QStringLiteral("undefined"));
    EXPECT_TRUE(catcher.warnings().isEmpty());
}

// Scripts run again on other contexts, more distinct ones than the engine keeps compiled, and code
// that does not compile, asked for twice.
TEST_F(KyExpressions, ScriptsRunOnTheirContextHoweverOftenAndHoweverMany)
{
    const std::unique_ptr<KyNumericExpressionEngine> engine = KyNumericExpressionEngine::createUnshared();
    QString error;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 100; ++k) {
            QObject context;
            context.setObjectName(QStringLiteral("was"));
            const QString code = QStringLiteral("objectName = objectName + ' %1';").arg(k % 70);
            ASSERT_TRUE(engine->runScript(code, &context, error)) << error.toStdString();
            EXPECT_EQ(context.objectName(), QStringLiteral("was %1").arg(k % 70));
        }
    }
    for (int again = 0; again < 2; ++again) {
        QObject context;
        EXPECT_FALSE(engine->runScript(QStringLiteral("objectName = ("), &context, error));
        EXPECT_TRUE(error.contains(QLatin1String("SyntaxError"))) << error.toStdString();
    }
}

TEST_F(KyExpressions, FailingCodePassesTheInputAndWarnsOnce)
{
    struct Case
    {
        const char* what;
        const char* code;
    };
    const Case cases[] = {
        {"a syntax error", "value = = 2"},
        {"an exception", "value = 8; throw new Error('broken')"},
        {"a number thrown", "value = 8; throw 5"},
        {"a text thrown", "value = 8; throw 'broken'"},
        {"code that catches being stopped", "while (true) { try { while (true) {} } catch (e) { value = 8; } }"},
        {"an unknown name", "value = 8; App.log('x')"},
        {"code that tries to close the function early", "}); value = 8; (function() {"},
        {"endless code", "while (true) {}"},
        {"endless recursion", "function f() { return f() + 1; } value = f()"},
    };
    for (const Case& c : cases) {
        KyMessageCatcher catcher;
        KyExpressionOnKeys on(QString::fromLatin1(c.code));
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(on.prop.getValue(50), 3.0) << c.what;
        EXPECT_EQ(on.prop.getValue(100), 5.0) << c.what;
        // Stopped within the time limit, with room for a loaded machine.
        EXPECT_LT(timer.elapsed(), 2 * (KyNumericExpressionEngine::timeLimitMs + 500)) << c.what;
        EXPECT_TRUE(kyExpressionWarnedOnce(catcher)) << c.what << ": " << catcher.warnings().join('\n').toStdString();

        // New code gets a warning of its own, and the engine runs normally afterwards.
        on.expression->setExpression(QStringLiteral("value = value + 1"));
        EXPECT_EQ(on.prop.getValue(50), 4.0) << c.what;
        on.expression->setExpression(QString::fromLatin1(c.code));
        EXPECT_EQ(on.prop.getValue(50), 3.0) << c.what;
        EXPECT_EQ(catcher.warnings().size(), 2) << c.what;
    }

    // An endless run ends at the time limit, not much before and not much after.
    KyExpressionOnKeys endless(QStringLiteral("while (true) {}"));
    QElapsedTimer timer;
    timer.start();
    endless.prop.getValue(0);
    EXPECT_GE(timer.elapsed(), KyNumericExpressionEngine::timeLimitMs - 5);
    EXPECT_LT(timer.elapsed(), KyNumericExpressionEngine::timeLimitMs + 500);
}

TEST_F(KyExpressions, ScriptsSetTheCodeAndTheFlag)
{
    KyFloatProperty prop(QStringLiteral("Dial"), true, false, 2);
    auto* expression = new KyNumericExpression;
    prop.insertController(expression);
    QJSEngine engine;
    QJSEngine::setObjectOwnership(expression, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("expression"), engine.newQObject(expression));
    engine.evaluate(QStringLiteral("expression.expression = 'value = value * 3'"));
    EXPECT_EQ(prop.getValue(0), 6.0);
    EXPECT_EQ(engine.evaluate(QStringLiteral("expression.apply(5, 0, false)")).toNumber(), 15.0);
    engine.evaluate(QStringLiteral("expression.active = false"));
    EXPECT_FALSE(expression->isActive());
    EXPECT_EQ(prop.getValue(0), 2.0);
    EXPECT_EQ(engine.evaluate(QStringLiteral("expression.description")).toString(),
              QStringLiteral("Property Link Controller"));
}

TEST_F(KyExpressions, AFileKeepsTheCodeAndTheFlag)
{
    KyFloatProperty prop(QStringLiteral("Dial"), true, false, 2);
    prop.insertController(new KyTestAddController(1));
    auto* doubling = new KyNumericExpression(QStringLiteral("value = value * 2"));
    auto* off = new KyNumericExpression(QStringLiteral("value = -1"));
    off->setActive(false);
    prop.insertController(doubling);
    prop.insertController(off);
    // An expression of a file without the code and the flag.
    KyDriverForgedExpression bare;
    bare.writer = [](KyOutFile*) {};

    const QString file = KyPropertyTestFiles::path(QStringLiteral("expression.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&bare}), 0u);
    KyTestFileRoot bareRoot;
    ASSERT_EQ(KyPropertyTestFiles::read(file, bareRoot), 0u);
    auto* bareBack = bareRoot.readAt<KyNumericExpression>(0);
    ASSERT_NE(bareBack, nullptr);
    EXPECT_TRUE(bareBack->isActive());
    EXPECT_EQ(bareBack->getExpression(), QString());
    EXPECT_EQ(bareBack->apply(4, 0, false), 4.0);

    // The test controller has no factory: the chain comes back without it.
    prop.removeController(0);
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&prop}), 0u);
    QString error;
    const QJsonObject schema{{QStringLiteral("53"), QJsonObject{{QStringLiteral("16"), QStringLiteral("string")},
                                                                 {QStringLiteral("17"), QStringLiteral("bool")}}}};
    const auto walked = kyDriverDefinitions(kyDriverWalk(file, schema, &error), 53);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(walked.size(), 2);
    EXPECT_EQ(walked[0], (QList<QPair<int, QJsonValue>>{{16, QJsonValue(QStringLiteral("value = value * 2"))},
                                                        {17, QJsonValue(true)}}));
    EXPECT_EQ(walked[1], (QList<QPair<int, QJsonValue>>{{16, QJsonValue(QStringLiteral("value = -1"))},
                                                        {17, QJsonValue(false)}}));

    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    auto* back = root.readAt<KyFloatProperty>(0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->getNumControllers(), 2);
    auto* first = qobject_cast<KyNumericExpression*>(back->getController(0));
    auto* second = qobject_cast<KyNumericExpression*>(back->getController(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getExpression(), QStringLiteral("value = value * 2"));
    EXPECT_TRUE(first->isActive());
    EXPECT_EQ(second->getExpression(), QStringLiteral("value = -1"));
    EXPECT_FALSE(second->isActive());
    EXPECT_EQ(back->getValue(0), 4.0);
}

TEST(KyExpressionScript, ARunOnceScriptCannotReachTheApplicationFromAnExpression)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("expression"));
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/expression.ks"),
                          "var p = new KyFloatProperty(\"p\", true, false, 3);\n"
                          "var e = new KyNumericExpression();\n"
                          "e.expression = 'App.log(\"leak\"); value = 1';\n"
                          "p.insertController(e);\n"
                          "App.log(\"p \" + p.getValue());\n"
                          "App.log(\"again \" + p.getValue());\n"
                          "var q = new KyFloatProperty(\"q\", true, false, 3);\n"
                          "var f = new KyNumericExpression();\n"
                          "f.expression = 'value = value * 2';\n"
                          "q.insertController(f);\n"
                          "App.log(\"q \" + q.getValue());\n"
                          "App.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("p 3"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("again 3"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("q 6"))) << run.log.toStdString();
    // Neither the line the code asked for nor anything else of it reached the log but the one
    // warning.
    EXPECT_TRUE(lines.filter(QStringLiteral("leak")).isEmpty()) << run.log.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Numeric expression")).size(), 1) << run.log.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("WARNING: Numeric expression failed")).size(), 1) << run.log.toStdString();
}
