// The script engine: globals, project and transient interpreters, the pool of project scripts,
// error reporting, class creation, the built-ins and Geometry.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyerrorcodes.h"
#include "base/kyquat.h"
#include "base/kyscriptownership.h"
#include "base/kyvec3.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdprop.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "general/kyscript.h"
#include "general/kyscriptcontext.h"
#include "general/kyscriptengine.h"

#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtQml/QJSEngine>
#include <QtWidgets/QLabel>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

// What scripts hand to C++ slots, kept for the test to look at.
class KyScriptTestTarget : public QObject
{
    Q_OBJECT
public:
    // Each slot below leaves its argument in one of these, so a test can check what the script
    // engine made of a script value on its way to a C++ type.
    KyVec3 vec;
    KyQuat quat;
    QColor color;
    QList<QColor> colors;
    QStringList calls;
    // Not owned, and compared by address alone.
    QObject* kept = nullptr;

public slots:
    void keep(QObject* object) { kept = object; }
    void setPos(const KyVec3& v) { vec = v; }
    void setRot(const KyQuat& q) { quat = q; }
    void setInterfaceColor(int, const QColor& c) { color = c; }
    // A script's array arrives as a list of variants, and each one has to hold a QColor; one that
    // held something else would become an invalid colour. The colours are added to those of
    // earlier calls.
    void setColors(const QVariantList& list)
    {
        for (const QVariant& v : list)
            colors << v.value<QColor>();
    }
    void record(const QString& text) { calls << text; }
};

// A class whose factory gives what the case wants: an object named after the factory, nothing,
// or an exception.
class KyScriptTestMade : public QObject
{
    Q_OBJECT
};

// All factories of this kind stand for the same class name, KyScriptTestMade, and differ in their
// id and tag. So tests can register several under one name and read from objectName which of them
// made the object.
class KyScriptTestFactory : public KyClassFactory
{
public:
    enum Kind { Named, Nothing, Throws };
    // The tag is kept as a pointer, so it has to live as long as the factory; the string literals
    // that the tests pass do.
    KyScriptTestFactory(const char* tag, Kind kind, unsigned int id)
        : KyClassFactory(&KyScriptTestMade::staticMetaObject, KyGUID::fromLegacyClassID(id)), m_tag(tag), m_kind(kind)
    {
    }
    QObject* createInstance() const override
    {
        // Throws a QString, which is no std::exception, so the code that calls a factory has to
        // catch this type to pass the text on.
        if (m_kind == Throws)
            throw QString(QStringLiteral("Out of Memory"));
        if (m_kind == Nothing)
            return nullptr;
        // The object has no parent, so whoever asked for it has to take it over.
        auto* object = new KyScriptTestMade;
        object->setObjectName(QLatin1String(m_tag));
        return object;
    }
    // Arguments given to new in a script are ignored, and the factory behaves the same with and
    // without them.
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }

private:
    const char* m_tag;
    Kind m_kind;
};

QString kyScriptValue(const QString& code)
{
    return KyScript::evaluate(code).toString();
}

// Runs code as a script and gives the log lines it wrote.
QStringList kyScriptRunLogged(KyAppTestCore& core, const QString& code, bool* ok = nullptr)
{
    // Lines written earlier may still be in the buffer. Flushing first puts them before the mark,
    // so that mid(before) gives those of this run alone.
    core->flushLogBuffer();
    const qsizetype before = KyAppTest::logLines().size();
    KyScript script;
    script.setCode(code);
    const bool ran = script.execute();
    // Callers that look at the log alone can leave ok out; a failed run then shows in the lines it
    // did not write.
    if (ok)
        *ok = ran;
    core->flushLogBuffer();
    return KyAppTest::logLines().mid(before);
}

} // namespace

TEST(KyScriptEngine, AProjectInterpreterWithoutInterfaceHasNoMainWindow)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // typeof gives "undefined" for a name that does not exist instead of throwing, so one
    // expression can ask for present and absent globals together.
    EXPECT_EQ(kyScriptValue(QStringLiteral("[typeof App, typeof MainWindow, typeof Scene, typeof UndoStack, typeof OpenGL].join()")),
              QStringLiteral("object,undefined,object,object,object"));
    EXPECT_EQ(kyScriptEngine->objectName(), QStringLiteral("ScriptEngine"));
    // An object added later is a global of the project interpreter under its name.
    QObject late;
    late.setObjectName(QStringLiteral("Late"));
    // The interpreter is already prepared at this point, so the object has to be added to the
    // running one and not merely noted for the next.
    kyScriptEngine->addObject(&late);
    EXPECT_EQ(kyScriptValue(QStringLiteral("Late.objectName")), QStringLiteral("Late"));
}

TEST(KyScriptEngine, SuccessiveRunsForgetWhatTheFirstDefinedAndKeepTheGlobals)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Held across the runs, so that the check below looks at the same global object that the
    // script wrote to.
    QJSEngine* project = kyScriptEngine->getInterpreter();
    KyScript first;
    // Three ways to leave a global behind: a var, an assignment without a declaration and a
    // function.
    first.setCode(QStringLiteral("var declared = 1; assigned = 2; function f() {}"));
    ASSERT_TRUE(first.execute()) << first.errorMessage().toStdString();
    EXPECT_TRUE(project->globalObject().property(QStringLiteral("assigned")).isUndefined());
    // Names a loop leaves behind go too, and so do those made by code built at run time.
    const char* leaking[] = {"for (looped in {a: 1});", "eval(String.fromCharCode(109, 97, 100, 101, 61, 49));",
                             "Object.defineProperty((function() { return this; })(), 'defined', {value: 1, configurable: true});"};
    // The names left here cannot all be found by looking for var and function in the text, so the
    // clearing has to go by what the global object holds after the run. The defined property is
    // configurable, without which it could not be deleted.
    for (const char* code : leaking) {
        KyScript leak;
        leak.setCode(QLatin1String(code));
        ASSERT_TRUE(leak.execute()) << code << leak.errorMessage().toStdString();
    }
    KyScript second;
    // typeof is asked for the six names that should be gone and for three globals that should have
    // stayed, which guards against clearing too much.
    second.setCode(QStringLiteral("App.log([typeof declared, typeof assigned, typeof f, typeof looped, typeof made, typeof defined, typeof App, typeof KyScript, typeof Geometry].join());"));
    const QStringList lines = kyScriptRunLogged(core, second.getCode());
    EXPECT_TRUE(lines.contains(QStringLiteral("undefined,undefined,undefined,undefined,undefined,undefined,object,function,object"))) << lines.join('|').toStdString();
    // Runs that follow one another share the one project interpreter, and no further one is left
    // among the engine's children.
    EXPECT_EQ(kyScriptEngine->findChildren<QJSEngine*>().size(), 1);
}

TEST(KyScriptEngine, ANestedRunGetsATransientInterpreterThatGoesAfterIt)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The project interpreter is busy with the outer script while inner.execute() runs, so the
    // inner one gets an interpreter of its own. It knows the core's objects and classes, but not
    // outer, and not OpenGL, which the project interpreter does have.
    const QStringList lines = kyScriptRunLogged(core, QStringLiteral(
        "var outer = 'kept';\n"
        "var inner = new KyScript();\n"
        "inner.setCode('App.log([typeof App, typeof Scene, typeof UndoStack, typeof MainWindow, typeof OpenGL, typeof outer, typeof KyScript].join())');\n"
        "App.log('inner ' + inner.execute());\n"
        "App.log('outer ' + outer);\n"));
    // The inner line comes first, because execute() has to return before the outer App.log() has
    // its text to write.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("object,object,object,undefined,undefined,undefined,function"),
                                  QStringLiteral("inner true"), QStringLiteral("outer kept")}));
    // The transient interpreter has gone with its run, and the project one is free again.
    EXPECT_EQ(kyScriptEngine->findChildren<QJSEngine*>().size(), 1);
    EXPECT_FALSE(kyScriptEngine->isRunning());
}

TEST(KyScriptEngine, CallsLendPooledProjectScripts)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The pool is read from the engine's children, where the project scripts live. Sorting makes
    // the result independent of the order in which they were added.
    auto poolNames = []() {
        QStringList names;
        for (QObject* child : kyScriptEngine->children()) {
            if (dynamic_cast<KyScriptEngine::ProjectScript*>(child))
                names << child->objectName();
        }
        names.sort();
        return names;
    };
    KyScript script;
    script.setCode(QStringLiteral("function f(a, b) { App.log('f ' + a + ' ' + b); return a + b; }\nfunction g() {}\n"));
    core->flushLogBuffer();
    const qsizetype before = KyAppTest::logLines().size();
    // The number and the text are joined by the script's +, so the result is the string 2x.
    ASSERT_TRUE(script.call(QStringLiteral("f"), QJSValueList{QJSValue(2), QJSValue(QStringLiteral("x"))}))
        << script.errorMessage().toStdString();
    EXPECT_EQ(script.result().toString(), QStringLiteral("2x"));
    EXPECT_EQ(poolNames(), QStringList{QStringLiteral("ExecScript0")});
    ASSERT_TRUE(script.call(QStringLiteral("g"), QJSValueList()));
    EXPECT_EQ(poolNames(), QStringList{QStringLiteral("ExecScript0")}) << "the second call reuses the script";
    core->flushLogBuffer();
    // Before the function runs, a call logs the names of the functions in the script. So "f,g"
    // stands in front of the line that f writes, and it is all that the call of g leaves.
    EXPECT_EQ(KyAppTest::logLines().mid(before),
              (QStringList{QStringLiteral("f,g"), QStringLiteral("f 2 x"), QStringLiteral("f,g")}));

    // A call while another call runs makes a second project script.
    KyScript outer;
    // run() is still executing when it calls h in another script. ExecScript0 is lent out for that
    // time, so the engine has to make ExecScript1, and both stay in the pool afterwards.
    outer.setCode(QStringLiteral("function run() { var s = new KyScript(); s.setCode('function h() { App.log(\"h\"); }'); return s.call('h', new KyArgumentList()); }"));
    ASSERT_TRUE(outer.call(QStringLiteral("run"), QJSValueList())) << outer.errorMessage().toStdString();
    EXPECT_TRUE(outer.result().toBool());
    EXPECT_EQ(poolNames(), (QStringList{QStringLiteral("ExecScript0"), QStringLiteral("ExecScript1")}));

    // An unknown function fails; an empty script has nothing to call.
    EXPECT_FALSE(script.call(QStringLiteral("missing"), QJSValueList()));
    EXPECT_EQ(script.errorMessage(), QStringLiteral("ReferenceError: missing is not defined"));
    KyScript empty;
    // A call fails without code, although the name f is known to the script used above.
    EXPECT_FALSE(empty.call(QStringLiteral("f"), QJSValueList()));

    // An encrypted script does not show its function names.
    script.makeEncrypted();
    core->flushLogBuffer();
    const qsizetype encryptedFrom = KyAppTest::logLines().size();
    ASSERT_TRUE(script.call(QStringLiteral("g"), QJSValueList()));
    core->flushLogBuffer();
    EXPECT_TRUE(KyAppTest::logLines().mid(encryptedFrom).isEmpty());
}

TEST(KyScriptEngine, NothingOrSomethingForeignHandedBackIsWarnedOfOrIgnored)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    {
        // In a block of its own, so that these two warnings do not mix with those counted further
        // down.
        KyMessageCatcher catcher;
        kyScriptEngine->freeExecuteInterpreter(nullptr);
        kyScriptEngine->addFactories(nullptr);
        EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL pointer sent to KyScriptEngine::freeExecuteInterpreter()"),
                                                   QStringLiteral("NULL pointer sent to KyScriptEngine::addFactories()")}));
    }
    // An interpreter or a project script the engine did not lend stays its owner's.
    QJSEngine foreign;
    KyScriptEngine::ProjectScript stranger;
    stranger.code = QStringLiteral("kept");
    KyMessageCatcher catcher;
    kyScriptEngine->freeExecuteInterpreter(&foreign);
    // The code would be the first thing to suffer if the engine took this one for its own and made
    // it ready for the next call.
    kyScriptEngine->freeExecuteScript(&stranger);
    // A null script is ignored without a word, while a null interpreter above is warned of.
    kyScriptEngine->freeExecuteScript(nullptr);
    EXPECT_EQ(stranger.code, QStringLiteral("kept"));
    // Still works, so the engine neither deleted nor emptied it.
    EXPECT_EQ(foreign.evaluate(QStringLiteral("1+1")).toInt(), 2);
    KyScriptEngine::ProjectScript* lent = kyScriptEngine->getExecuteScript();
    EXPECT_EQ(lent->objectName(), QStringLiteral("ExecScript0")) << "the stranger did not join the pool";
    // A script that was borrowed has to be given back, or the engine would still count as running
    // and the next call would need a new one.
    kyScriptEngine->freeExecuteScript(lent);
    EXPECT_FALSE(kyScriptEngine->isRunning());
    EXPECT_TRUE(catcher.warnings().isEmpty());
}

TEST(KyScriptEngine, ContextSlotsAreCalledBareAndThisIsTheContext)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyScriptTestTarget keeper;
    keeper.setObjectName(QStringLiteral("Keeper"));
    kyScriptEngine->addObject(&keeper);
    KyScript script;
    // beginUndo() and getArguments() are written without an object, also inside a function, where
    // they have to reach the same context. The comparison gives true only if getDesktop() gives
    // something as well, since otherwise this is compared with null.
    script.setCode(QStringLiteral(
        "beginUndo(); acceptUndo('A');\n"
        "Keeper.keep(this);\n"
        "App.log('same ' + pointersAreEqual(this, getDesktop() ? this : null) + ' ' + (this.getArguments().join('+')));\n"
        "function inner() { return getArguments().length; }\n"
        "App.log('args ' + inner());\n"));
    const QStringList expectedArgs{QStringLiteral("a"), QStringLiteral("b")};
    core->flushLogBuffer();
    const qsizetype before = KyAppTest::logLines().size();
    ASSERT_TRUE(script.execute(expectedArgs)) << script.errorMessage().toStdString();
    core->flushLogBuffer();
    // The two arguments are joined to a+b through this, and counted as 2 by the bare call in
    // inner().
    EXPECT_EQ(KyAppTest::logLines().mid(before), (QStringList{QStringLiteral("same true a+b"), QStringLiteral("args 2")}));
    EXPECT_FALSE(kyUndoStack->canPushItems()) << "the hold was accepted";
    // The object that the script knew as this is the context of the same KyScript, not a copy or a
    // wrapper.
    EXPECT_EQ(keeper.kept, script.getContext());
}

TEST(KyScriptEngine, ScriptErrorsAreLoggedWithTheirLineAndKept)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QString code;
    for (int line = 1; line < 12; ++line)
        code += QStringLiteral("var v%1 = %1;\n").arg(line);
    code += QStringLiteral("foo();\n");
    KyScript script;
    script.setCode(code);
    {
        KyMessageCatcher catcher(true);
        EXPECT_FALSE(script.execute());
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("ReferenceError: foo is not defined on line 12")});
    }
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    // One line in the log for one error, even though the script also keeps it for errorMessage().
    EXPECT_EQ(lines.count(QStringLiteral("WARNING: ReferenceError: foo is not defined on line 12")), 1);
    // The kept text has no line number; that is added for the warning.
    EXPECT_EQ(script.errorMessage(), QStringLiteral("ReferenceError: foo is not defined"));
    EXPECT_FALSE(script.stackTrace().isEmpty());
    script.setCode(QStringLiteral("var fine = 1;"));
    EXPECT_TRUE(script.execute());
    // A run that succeeds does not clear the last error. So errorMessage() says something about a
    // run only when execute() or call() has returned false.
    EXPECT_EQ(script.errorMessage(), QStringLiteral("ReferenceError: foo is not defined"));

    // The lines of a called function and of a nested run are their own texts' too.
    {
        KyMessageCatcher catcher;
        script.setCode(QStringLiteral("var a = 1;\n\nfunction f() {\n    missing();\n}\n"));
        EXPECT_FALSE(script.call(QStringLiteral("f"), QJSValueList()));
        script.setCode(QStringLiteral("var inner = new KyScript();\ninner.setCode('var b = 2;\\nnested();');\ninner.execute();"));
        EXPECT_TRUE(script.execute());
        EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("ReferenceError: missing is not defined on line 4"),
                                                   QStringLiteral("ReferenceError: nested is not defined on line 2")}));
    }

    // Endless recursion is the engine's RangeError, and a thrown value that is no error fails too.
    struct Case
    {
        const char* code;
        const char* message;
    };
    const Case cases[] = {{"function r() { return r(); }\nr();", "RangeError: Maximum call stack size exceeded."},
                          {"\n\nthrow 'plain';", "plain"},
                          {"var x = ;", nullptr}};
    for (const Case& c : cases) {
        KyMessageCatcher catcher;
        script.setCode(QLatin1String(c.code));
        EXPECT_FALSE(script.execute()) << c.code;
        // The text of a syntax error is the JavaScript engine's own and may be worded otherwise,
        // so for that case it is enough that there is one warning with a line.
        if (c.message)
            EXPECT_EQ(script.errorMessage(), QLatin1String(c.message));
        ASSERT_EQ(catcher.warnings().size(), 1) << c.code;
        EXPECT_TRUE(catcher.warnings().first().contains(QLatin1String(" on line "))) << catcher.warnings().first().toStdString();
    }
}

namespace {

// Throws from the step that makes the interpreter ready, after it was lent and before the code
// runs. This is the point at which a careless exit would leave the interpreter lent out.
class KyScriptFailingPreparation : public KyScript
{
public:
    explicit KyScriptFailingPreparation(std::function<void()> failure) : m_failure(std::move(failure)) {}

protected:
    void prepareInterpreter(QJSEngine*) override { m_failure(); }

private:
    std::function<void()> m_failure;
};

} // namespace

TEST(KyScriptEngine, AnExceptionWhilePreparingIsReportedWithItsTextAndTheCodeDoesNotRun)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // A QString and a C string are reported with their text on a second, indented line. For the
    // int there is no text to show, so the general line stands alone.
    const struct {
        const char* what;
        std::function<void()> failure;
        QStringList warnings;
    } cases[] = {
        {"a thrown text", [] { throw QString(QStringLiteral("preparation failed")); },
         {QStringLiteral("Unhandled error while executing KAV Script."), QStringLiteral("\tpreparation failed")}},
        {"a thrown C string", [] { throw "no room"; },
         {QStringLiteral("Unhandled error while executing KAV Script."), QStringLiteral("\tno room")}},
        {"something without a text", [] { throw 7; },
         {QStringLiteral("Unhandled error while executing KAV Script.")}},
    };
    for (const auto& c : cases) {
        KyScriptFailingPreparation script(c.failure);
        script.setCode(QStringLiteral("App.log('ran');"));
        KyMessageCatcher catcher;
        EXPECT_FALSE(script.execute()) << c.what;
        EXPECT_EQ(catcher.warnings(), c.warnings) << c.what;
        // The way out through an exception has to hand the interpreter back as a normal end does,
        // or the next script would be treated as a nested run.
        EXPECT_FALSE(kyScriptEngine->isRunning()) << c.what << ": the interpreter was handed back";
        KyScript next;
        // An ordinary script shows that the engine can still be used after the exception.
        next.setCode(QStringLiteral("1"));
        EXPECT_TRUE(next.execute()) << c.what;

        // A call writes the same lines to the log.
        core.app().flushLogBuffer();
        const qsizetype before = KyAppTest::logLines().size();
        script.setCode(QStringLiteral("function f() { App.log('ran'); }"));
        EXPECT_FALSE(script.call(QStringLiteral("f"), QJSValueList())) << c.what;
        core.app().flushLogBuffer();
        const QStringList logged = KyAppTest::logLines().mid(before);
        // Other lines may stand before the report, so it is searched for. From there on the lines
        // have to follow one another exactly, two for a text and one for the int.
        const qsizetype at = KyAppTest::findLine(logged, c.warnings.first());
        ASSERT_GE(at, 0) << c.what;
        EXPECT_EQ(logged.mid(at, c.warnings.size()), c.warnings) << c.what;
        EXPECT_EQ(KyAppTest::findLine(logged, QStringLiteral("ran")), -1) << c.what << ": the code did not run";
    }
}

TEST(KyScriptEngine, AnErrorOfAConnectedFunctionIsLoggedAfterTheRun)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QObject sender;
    sender.setObjectName(QStringLiteral("Sender"));
    kyScriptEngine->addObject(&sender);
    KyScript script;
    script.setCode(QStringLiteral(
        "connect(Sender, 'objectNameChanged(QString)', function(name) {\n"
        "    App.log('renamed ' + name);\n"
        "    if (name == 'bad')\n"
        "        missingFunction();\n"
        "});\n"));
    ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
    KyMessageCatcher catcher(true);
    // Setting the name emits objectNameChanged. The first name passes without an error, so the
    // single warning below belongs to the second.
    sender.setObjectName(QStringLiteral("B"));
    sender.setObjectName(QStringLiteral("bad"));
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("ReferenceError: missingFunction is not defined on line 4")});
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("renamed B")), 0);
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("renamed bad")), 0);

    // A receiver's slot by name.
    KyScriptTestTarget target;
    target.setObjectName(QStringLiteral("Target"));
    kyScriptEngine->addObject(&target);
    // The form with a receiver and a slot's signature, in place of a function. The connection
    // outlives the script's run in the same way.
    script.setCode(QStringLiteral("connect(Sender, 'objectNameChanged(QString)', Target, 'record(QString)');"));
    ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
    sender.setObjectName(QStringLiteral("C"));
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("C")});

    // A receiver that goes, even before its slot ever ran, ends its connection: the next signals
    // reach the others and call nothing of what is gone.
    auto* going = new KyScriptTestTarget;
    going->setObjectName(QStringLiteral("Going"));
    kyScriptEngine->addObject(going);
    script.setCode(QStringLiteral("connect(Sender, 'objectNameChanged(QString)', Going, 'record(QString)');"));
    ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
    delete going;
    KyMessageCatcher after(true);
    sender.setObjectName(QStringLiteral("D"));
    sender.setObjectName(QStringLiteral("E"));
    // C is from before, and D and E show that the receiver which is still there goes on getting
    // each signal once.
    EXPECT_EQ(target.calls, (QStringList{QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")}));
    EXPECT_EQ(after.warnings(), QStringList());
}

TEST(KyScriptEngine, EvaluateGivesTheValueAndKeepsNoError)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("1+2")).toInt(), 3);
    // Leaves an error in another script first, so that the check at the end can tell whether
    // evaluate() touches it.
    KyScript kept;
    kept.setCode(QStringLiteral("undefinedThing();"));
    {
        KyMessageCatcher quiet;
        EXPECT_FALSE(kept.execute());
    }
    KyMessageCatcher catcher;
    // evaluate() has no script object to ask for an error: a failure gives undefined and a
    // warning, and this is how the caller gets to know of it.
    const QJSValue broken = KyScript::evaluate(QStringLiteral("1+"));
    EXPECT_TRUE(broken.isUndefined());
    ASSERT_EQ(catcher.warnings().size(), 1);
    EXPECT_TRUE(catcher.warnings().first().startsWith(QLatin1String("SyntaxError: "))) << catcher.warnings().first().toStdString();
    EXPECT_TRUE(catcher.warnings().first().endsWith(QLatin1String(" on line 1")));
    EXPECT_EQ(kept.errorMessage(), QStringLiteral("ReferenceError: undefinedThing is not defined"));
    // With an object, its members are reached by bare name and it is `this`.
    QObject context;
    context.setObjectName(QStringLiteral("ctx"));
    // Both ways to the name lead to the same object, so the text comes twice.
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("objectName + this.objectName"), &context).toString(), QStringLiteral("ctxctx"));
}

TEST(KyScriptEngine, RegisteredClassesAreCreatedByTheLaterFactoryOfTheirName)
{
    // Static, because the registry is given bare pointers, which have to stay good for as long as
    // it may look at them.
    static const KyScriptTestFactory first("first", KyScriptTestFactory::Named, 0x7f0001);
    static const KyScriptTestFactory second("second", KyScriptTestFactory::Named, 0x7f0002);
    // Registered before the core starts, so that the project interpreter knows both when it is
    // prepared.
    KyCoreFactories::addClassFactory(&first);
    KyCoreFactories::addClassFactory(&second);
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The lookup from C++ gives the first factory of the name, while new in a script uses the
    // later one.
    EXPECT_EQ(KyApp::findClassFactory(QStringLiteral("KyScriptTestMade")), &first);
    EXPECT_EQ(kyScriptValue(QStringLiteral("new KyScriptTestMade().objectName")), QStringLiteral("second"));
    // What a script makes is the script's: no parent keeps it, and the interpreter deletes it once
    // nothing refers to it.
    QObject* made = KyScript::evaluate(QStringLiteral("new KyScript()")).toQObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), nullptr);
    EXPECT_TRUE(KyScriptOwnership::isScripts(made));
    // The constants can be reached through the class as well as through an object made from it.
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("KyScript.TextScriptFile + (new KyScript()).EncKAVScriptFile")).toInt(), 4);
    // The set is fixed when the interpreter is prepared: a later factory reaches transient ones only.
    static const KyScriptTestFactory late("late", KyScriptTestFactory::Named, 0x7f0003);
    KyCoreFactories::addClassFactory(&late);
    EXPECT_EQ(kyScriptValue(QStringLiteral("new KyScriptTestMade().objectName")), QStringLiteral("second"))
        << "the project interpreter does not know the later factory";
    // The nested run gets a transient interpreter, which is prepared now and so knows the factory
    // added last.
    const QStringList lines = kyScriptRunLogged(core, QStringLiteral(
        "var inner = new KyScript(); inner.setCode('App.log(\"made \" + new KyScriptTestMade().objectName)'); inner.execute();"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("made late")});
}

TEST(KyScriptEngine, AFactoryThatGivesNothingOrThrowsFailsTheNewAndTheEngineGoesOn)
{
    // Scripts use the later factory of a name, so this one comes before others registered for
    // KyScriptTestMade until now.
    static const KyScriptTestFactory nothing("", KyScriptTestFactory::Nothing, 0x7f0011);
    KyCoreFactories::addClassFactory(&nothing);
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyScript script;
    struct Case
    {
        const char* code;
        const char* message;
    };
    // The two failures can be told apart: an unknown class is a ReferenceError, a known one whose
    // factory gives a null pointer is a TypeError.
    const Case cases[] = {{"new NoSuchClass();", "ReferenceError: NoSuchClass is not defined"},
                          {"new KyScriptTestMade();", "TypeError: KyScriptTestMade could not be created"}};
    for (const Case& c : cases) {
        KyMessageCatcher catcher;
        script.setCode(QLatin1String(c.code));
        EXPECT_FALSE(script.execute()) << c.code;
        EXPECT_EQ(script.errorMessage(), QLatin1String(c.message));
        EXPECT_EQ(catcher.warnings(), QStringList{QLatin1String(c.message) + QStringLiteral(" on line 1")}) << "the factory logs nothing";
    }
}

TEST(KyScriptEngine, OutOfMemoryFromAFactoryIsAnErrorOfTheRun)
{
    // Its exception starts in C++ and has to be caught before it passes through the JavaScript
    // engine, which then throws an error of its own into the script.
    static const KyScriptTestFactory throwing("", KyScriptTestFactory::Throws, 0x7f0021);
    KyCoreFactories::addClassFactory(&throwing);
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The script can catch it like one of its own errors, and finds the thrown text in message.
    const QStringList lines = kyScriptRunLogged(core, QStringLiteral(
        "try { new KyScriptTestMade(); } catch (e) { App.log('caught ' + e.message); }"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("caught Out of Memory")});
    KyScript script;
    script.setCode(QStringLiteral("new KyScriptTestMade();"));
    KyMessageCatcher catcher;
    EXPECT_FALSE(script.execute());
    // Not caught by the script, it ends the run, and the kept text has the name of the error type
    // in front.
    EXPECT_EQ(script.errorMessage(), QStringLiteral("Error: Out of Memory"));
    // The same script object can run again after the failure.
    script.setCode(QStringLiteral("App.log('still working');"));
    EXPECT_TRUE(script.execute());
}

TEST(KyScriptEngine, BuiltInsWorkAsTheirCallersNeed)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyScriptTestTarget target;
    target.setObjectName(QStringLiteral("style"));
    kyScriptEngine->addObject(&target);
    QLabel label;
    label.setObjectName(QStringLiteral("label"));
    kyScriptEngine->addObject(&label);
    const QString picture = KyAppTest::home() + QStringLiteral("/picture.png");
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    // Of unit length: 0.01 + 0.04 + 0.09 + 0.86 = 1.
    const KyQuat quat(0.1, -0.2, 0.3, 0.9273618495495703);

    KyScript script;
    // The path and the numbers go in through marks of another form, because the script holds %1
    // and %2 for its own tests of arg() and QString::arg() would fill those. 17 digits are enough
    // to give each double back exactly, so the quaternion can be compared with ==.
    script.setCode(QStringLiteral(
                       "style.setInterfaceColor(0, new Color(300, 128, 0));\n"
                       "style.setColors([new Color(1, 2, 3), Color(-5, 255.5, 7)]);\n"
                       "label.pixmap = new Pixmap(@PATH@);\n"
                       "style.setPos(new KyVec3(1, 2, 3));\n"
                       "style.setRot(new KyQuat(@QUAT@));\n"
                       "print('p');\n"
                       "App.log(String('%1 of %2').arg(3).arg(4));\n"
                       "App.log('%2 %1 %1 %10'.arg('a'));\n"
                       "App.log(App.className() + ' ' + App.inherits('QObject') + ' ' + App.inherits('QWidget'));\n"
                       "var renamed = '';\n"
                       "connect(style, 'objectNameChanged(QString)', function(n) { renamed = n; });\n"
                       "App.log(style.name); style.name = 'B'; App.log(style.objectName + ' ' + renamed);\n"
                       "var plain = {}; plain.name = 'own'; App.log(plain.name + ' ' + Object.keys(plain).join());\n")
                       .replace(QStringLiteral("@PATH@"), KyApp::scriptLiteral(picture))
                       .replace(QStringLiteral("@QUAT@"), QStringLiteral("%1, %2, %3, %4")
                                                              .arg(quat.x, 0, 'g', 17)
                                                              .arg(quat.y, 0, 'g', 17)
                                                              .arg(quat.z, 0, 'g', 17)
                                                              .arg(quat.w, 0, 'g', 17)));
    core->flushLogBuffer();
    const qsizetype before = KyAppTest::logLines().size();
    ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
    core->flushLogBuffer();
    // arg() on a string fills the marks as QString does, lowest number first: %1 twice, with %2
    // left over and %10 read as ten, not as %1 and a 0. The name of a C++ object stands for
    // objectName and emits its signal, while on a plain script object it is an ordinary property.
    EXPECT_EQ(KyAppTest::logLines().mid(before).join(QLatin1Char('|')),
              (QStringList{QStringLiteral("p"), QStringLiteral("3 of 4"), QStringLiteral("%2 a a %10"),
                           QStringLiteral("%1 true false").arg(QLatin1String(kyApp->metaObject()->className())),
                           QStringLiteral("style"), QStringLiteral("B B"), QStringLiteral("own name")})
                  .join(QLatin1Char('|')));
    // Parts outside 0 to 255 are brought to the nearest end, so 300 becomes 255.
    EXPECT_EQ(target.color, QColor(255, 128, 0));
    // Color works with and without new. In the second one -5 becomes 0 and 255.5 becomes 255.
    EXPECT_EQ(target.colors, (QList<QColor>{QColor(1, 2, 3), QColor(0, 255, 7)}));
    EXPECT_EQ(label.pixmap().size(), QSize(3, 2));
    EXPECT_EQ(target.vec, KyVec3(1, 2, 3));
    EXPECT_EQ(target.quat, quat);
}

TEST(KyScriptEngine, GeometryConvertsANodeAndGivesTheErrorCode)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyNode node;
    node.setObjectName(QStringLiteral("Plain"));
    KyBone bone;
    bone.setObjectName(QStringLiteral("Loose"));
    kyScriptEngine->addObject(&node);
    kyScriptEngine->addObject(&bone);
    // A node without shapes converts with nothing to do; a bone outside a figure is refused.
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("Geometry.convertToSubD(Plain)")).toUInt(), 0u);
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("Geometry.convertToSubD(Loose)")).toUInt(), unsigned(KY_ILLEGAL_HIERARCHY));
    // The level as a second argument does not get round the check of the hierarchy.
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("Geometry.convertToSubD(Loose, 3)")).toUInt(), unsigned(KY_ILLEGAL_HIERARCHY));
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("Geometry.convertToSubD(null)")).toUInt(), 0u);

    // A prop with a polygon shape becomes a subdivision prop, with or without a level.
    for (const char* call : {"Geometry.convertToSubD(Prop)", "Geometry.convertToSubD(Prop, 2)"}) {
        KyNode prop;
        prop.setObjectName(QStringLiteral("Prop"));
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        // The corners of a unit square. They are added first, since the face names them by their
        // indexes 0 to 3.
        for (const KyVec3& p : {KyVec3(0, 0, 0), KyVec3(1, 0, 0), KyVec3(1, 1, 0), KyVec3(0, 1, 0)})
            mesh->addVertex(p);
        // The face is built inside beginEdit() and finishEdit(), with its material chosen before
        // startFace() and its four edges given in order around the square before finishFace().
        mesh->beginEdit();
        mesh->activateMaterial(0);
        mesh->startFace();
        for (int v = 0; v < 4; ++v)
            mesh->addFaceEdge(v, 0);
        mesh->finishFace();
        mesh->finishEdit();
        auto* shape = new KyPolyShape;
        shape->setPolyMesh(mesh);
        auto* object = new KyObject;
        prop.setObject(object);
        object->addShape(shape);
        // The name Prop now leads to this round's node; the one from the round before is already
        // destroyed.
        kyScriptEngine->addObject(&prop);
        EXPECT_EQ(KyScript::evaluate(QLatin1String(call)).toUInt(), 0u) << call;
        // The shape is asked for again through the object, since the conversion put another in its
        // place and the old pointer no longer tells what the prop shows.
        EXPECT_NE(qobject_cast<KySubDProp*>(object->getShape(0)), nullptr) << call;
    }
}

#include "test_scriptengine.moc"
