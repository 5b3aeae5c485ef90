// Scripts: the script object, the configuration script and its contributions.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "elements/kyscene.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kysavefiltermgr.h"
#include "fileio/kyvideoclip.h"
#include "general/kyscript.h"
#include "general/kyscriptcontext.h"
#include "general/kyscriptengine.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagemgr.h"
#include "render/kylayeredimage.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "script/ksprocess.h"
#include "script/kydir.h"
#include "script/kydomattr.h"
#include "script/kydombasicnode.h"
#include "script/kydomcdatasection.h"
#include "script/kydomcomment.h"
#include "script/kydomdocument.h"
#include "script/kydomdocumentfragment.h"
#include "script/kydomdocumenttype.h"
#include "script/kydomelement.h"
#include "script/kydomentity.h"
#include "script/kydomentityreference.h"
#include "script/kydomnotation.h"
#include "script/kydomprocessinginstruction.h"
#include "script/kydomtext.h"
#include "script/kyfile.h"
#include "script/kygzfile.h"
#include "script/kyzipfile.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

// Building up text needs no running application, so unlike the other script tests this one creates
// no core.
TEST(KyAppScript, LinesAreIndentedByTabs)
{
    struct Case
    {
        int indent;
        const char* code;
    };
    // An indent of 2 puts two tabs before the text, and a negative one counts as 0. Every line
    // gets its newline from addLine().
    const Case cases[] = {{0, "x\n"}, {2, "\t\tx\n"}, {-1, "x\n"}};
    for (const Case& c : cases) {
        KyScript script;
        script.addLine(QStringLiteral("x"), c.indent);
        EXPECT_EQ(script.getCode(), QLatin1String(c.code)) << c.indent;
    }
    // addCode() adds neither a tab nor a newline: "a" and "b" become "ab". A caller who wants
    // lines has to bring the line breaks along.
    KyScript script;
    script.addCode(QStringLiteral("a"));
    script.addCode(QStringLiteral("b"));
    EXPECT_EQ(script.getCode(), QLatin1String("ab"));
}

TEST(KyAppScript, SyntaxIsCheckedWithoutRunningAndErrorsAreKept)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyScript script;
    EXPECT_TRUE(script.execute()) << "empty code succeeds without running";
    // The first line is valid and the second is not. The code is parsed as a whole, so the error
    // in line two is found without "ran" ever reaching the log.
    script.setCode(QStringLiteral("App.log(\"ran\");\nvar x = ;\n"));
    EXPECT_FALSE(script.checkSyntax());
    EXPECT_TRUE(script.errorMessage().contains(QLatin1String("SyntaxError"))) << script.errorMessage().toStdString();
    // Valid code that would leave a line in the log if checkSyntax() ran it.
    script.setCode(QStringLiteral("App.log(\"checked only\");"));
    EXPECT_TRUE(script.checkSyntax());
    // This passes a syntax check and fails only when run. The line before the bad call is logged
    // all the same, so a failed execute() does not undo what the script did up to that point.
    script.setCode(QStringLiteral("App.log(\"before\"); undefinedFunction();"));
    EXPECT_FALSE(script.execute());
    EXPECT_TRUE(script.errorMessage().contains(QLatin1String("undefinedFunction")));
    // The log is buffered. Without the flush the lines could be missing from the file that is read
    // next.
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    // findLine() gives the index of the line, and a negative number when there is none, so the two
    // checks for less than 0 say that the line is absent.
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("before")), 0);
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("checked only")), 0);
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("ran")), 0);
}

class KyAppTestContext : public KyScriptContext
{
    Q_OBJECT
    Q_PROPERTY(int count MEMBER count)
public:
    // A script sees this member as a property. It starts at 1, so count * 6 + 1 gives 7, a result
    // that needs both the reading and the writing to work.
    int count = 1;
};

TEST(KyAppScript, CodeReachesItsContextByName)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyScript script;
    // On the heap because the script deletes the context it was given when another takes its
    // place. An object on the stack would be destroyed twice.
    auto* context = new KyAppTestContext;
    // Becomes null by itself when the object is deleted, so the check at the end does not touch
    // freed memory.
    QPointer<KyAppTestContext> watch(context);
    script.setContext(context);
    // Null is ignored and the context stays.
    script.setContext(nullptr);
    EXPECT_EQ(script.getContext(), context);
    // The script uses the bare name `count`, without an object in front, for both reading and
    // assigning.
    script.setCode(QStringLiteral("count = count * 6 + 1;\nApp.log(\"count \" + count);"));
    EXPECT_TRUE(script.execute()) << script.errorMessage().toStdString();
    EXPECT_EQ(context->count, 7);
    // A second context replaces the first, and the first is deleted within this call.
    script.setContext(new KyAppTestContext);
    EXPECT_TRUE(watch.isNull()) << "the old context is deleted";
}

TEST(KyAppScript, TextFilesCarryTheVersionHeader)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString path = KyAppTest::home() + QStringLiteral("/scripts/light.ks");
    KyScript script;
    script.setCode(QStringLiteral("App.log(\"light\");\n"));
    // saveToFile() returns an error code, so 0 is success, unlike the bool of loadFromFile().
    // Testing it as a bool would turn the meaning round.
    EXPECT_EQ(script.saveToFile(path, KyScript::TextScriptFile, QStringLiteral("Light Preset")), 0u);
    // The header is one comment line with the version and the given file type, then a blank line,
    // then the code unchanged.
    EXPECT_EQ(KyTestHome::readFile(path),
              "// KAV Studio version 2.0  filetype Light Preset\n\nApp.log(\"light\");\n");
    KyScript loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    // The "2.0" of the header is read back as a number with the major version in the top byte.
    EXPECT_EQ(loaded.getScriptVersion(), 0x02000000u);
    EXPECT_EQ(loaded.getFilename(), path);
    // The header is an ordinary comment to the interpreter, so a loaded file runs as it is.
    EXPECT_TRUE(loaded.execute());
    EXPECT_FALSE(loaded.loadFromFile(KyAppTest::home() + QStringLiteral("/scripts/absent.ks")));
    // Nothing here creates that folder, and the failure comes back as a non-zero code.
    EXPECT_EQ(script.saveToFile(KyAppTest::home() + QStringLiteral("/no/folder/x.ks"), KyScript::TextScriptFile), 0x200u);
}

TEST(KyAppConfigScript, ContributionsAreWrittenAsEcmaScriptWithEscapedStrings)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // A quote, a backslash and a line break: put into the script as they are, the quote would end
    // the string early, the backslash would swallow the character after it and the break would be
    // a syntax error.
    const QString path = QStringLiteral("/odd\"folder\\with\nbreak");
    // Joins the contributors by the same signal the application's own parts use. scriptLiteral()
    // supplies the surrounding quotes, so the line must not add any.
    QObject::connect(&core.app(), &KyApp::saveStateScript, [&](KyScript* script) {
        script->addLine(QStringLiteral("App.setLoadSavePath( %1 );").arg(KyApp::scriptLiteral(path)));
    });
    kyScene->setTimeStep(200);
    // Without an argument the script goes to StartupScript.ks in the home folder, where it is read
    // back below.
    ASSERT_TRUE(core->writeConfigScript());
    const QString file = KyAppTest::home() + QStringLiteral("/StartupScript.ks");
    const QString code = QString::fromLatin1(KyTestHome::readFile(file));
    EXPECT_TRUE(code.startsWith(QLatin1String("// KAV Studio version 2.0  filetype Startup Script\n\n")));
    EXPECT_TRUE(code.contains(QLatin1String("Scene.setTimeStep( 200 );\n")));

    // Both values are moved away from what was saved. Without this the last two checks would hold
    // even if the script did nothing.
    kyScene->setTimeStep(160);
    core->setLoadSavePath(QStringLiteral("/elsewhere"));
    KyScript script;
    // Loading, checking and running are asserted one by one, so a failure tells whether the file,
    // its syntax or a call in it is at fault.
    ASSERT_TRUE(script.loadFromFile(file));
    ASSERT_TRUE(script.checkSyntax()) << script.errorMessage().toStdString();
    ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
    EXPECT_EQ(core->getLoadSavePath(), path);
    EXPECT_EQ(kyScene->getTimeStep(), 200);
}

TEST(KyAppConfigScript, ScriptLiteralsEscapeWhatWouldBreakTheString)
{
    // `literal` is the expected script text with its quotes. It is escaped once for the script and
    // once more for C++, so a single backslash in the text takes four characters here.
    struct Case
    {
        QString text;
        const char* literal;
    };
    const Case cases[] = {
        {QStringLiteral("plain"), "\"plain\""},
        {QStringLiteral("a\"b"), "\"a\\\"b\""},
        {QStringLiteral("C:\\Content\\"), "\"C:\\\\Content\\\\\""},
        {QStringLiteral("one\ntwo\r\tthree"), "\"one\\ntwo\\r\\tthree\""},
        {QString(QChar(0x2028)) + QChar(0xe9) + QChar(1), "\"\\u2028\\u00e9\\u0001\""},
        {QString(), "\"\""},
    };
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    for (const Case& c : cases) {
        EXPECT_EQ(KyApp::scriptLiteral(c.text), QLatin1String(c.literal));
        // What the interpreter reads back is the text itself.
        KyScript script;
        // The path is first set to "-" so that the one left by the previous row cannot pass for
        // this row's result. The leading "-" in the second call keeps the path from being empty in
        // the last row, where the text is.
        script.setCode(QStringLiteral("App.setLoadSavePath(\"-\"); App.setLoadSavePath(\"-\" + %1);").arg(KyApp::scriptLiteral(c.text)));
        ASSERT_TRUE(script.execute());
        EXPECT_EQ(core->getLoadSavePath(), QLatin1Char('-') + c.text);
    }
}

TEST(KyAppScriptObjects, ManagersHandedToScriptsStayWithTheApplication)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The application's own interpreter is used directly, since the test needs the returned values
    // and has to start the collection by hand.
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    // The order has to match `owned` further down, because both lists are read with the same
    // index.
    const char* getters[] = {"getImportMgr", "getExportMgr", "getSaveFilterMgr", "getContentMgr",
                             "getAppSettingsMgr", "getImageMgr", "getHelpMgr", "getRenderMgr",
                             "getMultiMediaMgr", "getRenderOptions"};
    // Guarded pointers, which turn null if a manager is deleted. Plain ones could not show that.
    QList<QPointer<QObject>> handed;
    for (const char* getter : getters) {
        // By Qt's rules an object without a parent that an invokable method returns can come to
        // belong to the engine, which then deletes it when no script refers to it. The value lives
        // only for this turn of the loop, so it does not keep the object alive during the
        // collection.
        const QJSValue value = engine->evaluate(QStringLiteral("App.%1()").arg(QLatin1String(getter)));
        ASSERT_TRUE(value.isQObject()) << getter;
        handed << value.toQObject();
    }
    // Nothing in the scripts refers to them any longer; a collection must leave them alone.
    engine->evaluate(QStringLiteral("var waste = []; for (var i = 0; i < 100000; ++i) waste.push({n: i}); waste = null;"));
    // Runs a collection now instead of waiting for the engine to decide on one.
    engine->collectGarbage();
    // The engine's collector gets rid of objects with deleteLater(). Sending the deferred
    // deletions here makes a wrongly collected manager disappear before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What the application itself answers, in the order of `getters`. Comparing the pointers also
    // shows that scripts get the managers themselves.
    const QObject* owned[] = {core->getImportMgr(), core->getExportMgr(), core->getSaveFilterMgr(),
                              core->getContentMgr(), core->getAppSettingsMgr(), core->getImageMgr(),
                              core->getHelpMgr(), core->getRenderMgr(), core->getMultiMediaMgr(),
                              core->getRenderOptions()};
    for (qsizetype i = 0; i < handed.size(); ++i) {
        EXPECT_FALSE(handed.at(i).isNull()) << getters[i];
        EXPECT_EQ(handed.at(i).data(), owned[i]) << getters[i];
    }
    // The application deletes its managers itself, once.
    core.destroy();
    // The closing "~" has to be the last line of the log, which the test takes as the sign that
    // the shutdown went through to its end.
    EXPECT_TRUE(KyAppTest::readLog().endsWith(QStringLiteral("\n~\n")));
}

// Scripts connected to what the scene signals while it goes (time, selection, lists, its clearing)
// hear nothing of the shutdown: the interpreters go before the scene does.
TEST(KyAppScriptObjects, NoScriptHearsTheShutdown)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyScript script;
    // Each of the nine signals gets a handler that logs its name. The node, its selection and the
    // time of three steps (480 at a step of 160) leave the shutdown something to remove, deselect
    // and set back, so that a handler still alive would have something to hear.
    script.setCode(QStringLiteral(
        "var signals = ['timeChanged', 'sceneClearStarting', 'sceneCleared', 'nodeRemoved', 'aboutToRemoveNode',\n"
        "               'nodeListChanged', 'primarySelectionChanged', 'nodeSelectionListChanged', 'drawnDataChanged'];\n"
        "signals.forEach(function(name) {\n"
        "    connect(Scene, name, function() { App.log('heard ' + name); });\n"
        "});\n"
        "var node = new KyNode(); node.setName('Heard'); Scene.addNode(node); Scene.setPrimarySelection(node);\n"
        "Scene.setTime(Scene.getTimeStep() * 3);\n"));
    ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
    // A marker in the log: what the handlers wrote before it is expected, what they write after it
    // is the failure.
    core->log(QStringLiteral("shutting down"));
    core->flushLogBuffer();
    const QStringList before = KyAppTest::logLines();
    // Makes sure that the connections work at all. Handlers that never ran would pass the check
    // below without proving anything.
    ASSERT_GE(KyAppTest::findLine(before, QStringLiteral("heard timeChanged")), 0) << "the handlers run while the scene lives";
    core.destroy();
    const QStringList lines = KyAppTest::logLines();
    const qsizetype down = KyAppTest::findLine(lines, QStringLiteral("shutting down"));
    ASSERT_GE(down, 0);
    // From the marker to the end there must be no "heard" line. If there is one, comparing with an
    // empty list prints which signals got through.
    EXPECT_EQ(lines.mid(down).filter(QStringLiteral("heard ")), QStringList());
    EXPECT_EQ(lines.last(), QStringLiteral("~"));
}

TEST(KyAppConfigScript, AFailedWriteIsLoggedAndKeepsTheOldFile)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString folder = KyAppTest::home() + QStringLiteral("/locked");
    const QString file = folder + QStringLiteral("/StartupScript.ks");
    // The file that has to survive each failed attempt.
    ASSERT_TRUE(KyTestHome::writeFile(file, "App.log(\"the old one\");\n"));

    // `lock` makes writing fail in its own way and returns a guard that lives as long as the
    // attempt, or null when there is nothing to hold on to.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<KyAppWritesFail>()> lock;
    };
    // The superuser may write in spite of missing permissions, so the first case would not fail
    // for root and is left out.
    const bool root = geteuid() == 0;
    const Case cases[] = {
        {"folder without write permission",
         [&]() {
             // Reading and entering the folder stay allowed and only changing its contents is not,
             // so the old file can still be reached but no new one can be put beside it.
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
             return std::unique_ptr<KyAppWritesFail>();
         }},
        {"writes refused", []() { return std::make_unique<KyAppWritesFail>(); }},
    };
    for (const Case& c : cases) {
        if (root && std::string(c.name) == "folder without write permission")
            continue;
        // Writes out what is pending while writing still works, so that nothing from before is
        // mixed up with the attempt.
        core->flushLogBuffer();
        // Starts as true, so the check below passes only if writeConfigScript() really returned
        // false.
        bool written = true;
        {
            // The guard ends with the inner block. The log must be writable again before it is
            // flushed and read, or the message about the failure would itself be lost.
            const std::unique_ptr<KyAppWritesFail> lock = c.lock();
            written = core->writeConfigScript(file);
        }
        // Gives the folder its write permission back after every case, as the next one has to fail
        // for its own reason only. For the second case this changes nothing.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(written) << c.name;
        core->flushLogBuffer();
        EXPECT_EQ(KyAppTest::logLines().last(), QStringLiteral("Unable to write startup script file")) << c.name;
        // The old text has to be there in full: a failed write may neither empty the file nor
        // leave half of the new script in it.
        EXPECT_EQ(KyTestHome::readFile(file), "App.log(\"the old one\");\n") << c.name;
        // Nothing else may be left in the folder, such as a temporary file of the failed write.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("StartupScript.ks")}) << c.name;
    }
}

namespace {

// Why a script cannot pass a parameter of that type, or nothing when it can: a non-const reference
// (an out-value or an object to fill), a type the meta-object compiler saw only declared, a C
// string, or an object by value or reference, which cannot be copied out of a script's wrapper.
QString kyAppScriptUnpassable(const QMetaMethod& method, int p, const QSet<QByteArray>& objectClasses)
{
    // The meta-object compiler shortens a const reference to the plain type, so `const
    // KyLayeredImage&` arrives here as "KyLayeredImage" while `QImage&` keeps its "&". An "&" at
    // the end therefore marks a reference the method may write to.
    const QByteArray type = method.parameterTypes().at(p);
    if (type.endsWith('&') && !type.startsWith("const "))
        return QStringLiteral("a non-const reference ") + QString::fromLatin1(type);
    // A type that was only declared where the class was compiled gives an invalid meta type. This
    // has to be settled before the copy check below, which reads through iface() and needs a valid
    // type.
    const QMetaType meta = method.parameterMetaType(p);
    if (!meta.isValid())
        return QStringLiteral("the unknown type ") + QString::fromLatin1(type);
    // The engine makes no C string of a script's text.
    if (meta == QMetaType::fromType<const char*>() || meta == QMetaType::fromType<char*>())
        return QStringLiteral("a C string ") + QString::fromLatin1(type);
    // A value reaches the slot as a copy of what the script holds; a script holds an object only
    // through its pointer, and most objects cannot be copied at all.
    if (!meta.iface()->copyCtr || objectClasses.contains(meta.name()))
        return QStringLiteral("an object by value ") + QString::fromLatin1(type);
    // An empty string means that the parameter can be passed; callers test for that.
    return QString();
}

bool kyAppScriptReturnKnown(const QMetaMethod& method)
{
    // A method that returns nothing is accepted as well as one whose return type is known.
    return method.returnMetaType().isValid() || method.returnType() == QMetaType::Void;
}

// A form is callable only if its return type is known and each parameter can be passed. One bad
// parameter is enough to rule it out, and a form without parameters depends on its return type
// alone.
bool kyAppScriptCallable(const QMetaMethod& method, const QSet<QByteArray>& objectClasses)
{
    if (!kyAppScriptReturnKnown(method))
        return false;
    for (int p = 0; p < method.parameterCount(); ++p) {
        if (!kyAppScriptUnpassable(method, p, objectClasses).isEmpty())
            return false;
    }
    return true;
}

// Decides by the prefix of the class name and so ends every walk at Qt's own classes, such as
// QObject. The prefixes are case-sensitive, and a class with another one would not be looked at.
bool kyAppScriptIsOwn(const QMetaObject* meta)
{
    const QByteArray name = meta->className();
    return name.startsWith("Ky") || name.startsWith("KS") || name.startsWith("Ks");
}

// A signature as a script calls it: the engine turns one number into any numeric type.
QByteArray kyAppScriptCallShape(const QMetaMethod& method)
{
    // Only the types listed here count as numbers. bool is not among them, so edit(bool) keeps a
    // shape of its own.
    static const QList<QByteArray> numbers = {"int", "uint", "unsigned int", "long", "ulong", "unsigned long",
                                              "short", "ushort", "unsigned short", "float", "double",
                                              "qint64", "quint64", "quint32", "qint32", "KyTime"};
    // For example, a slot setTime(int) and one setTime(double) both become "setTime(number)",
    // while fill(QImage&) stays as it is. Forms with equal shapes are the same to a calling
    // script.
    QByteArray shape = method.name() + '(';
    const QList<QByteArray> types = method.parameterTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        shape += i ? "," : "";
        shape += numbers.contains(types.at(i)) ? QByteArray("number") : types.at(i);
    }
    return shape + ')';
}

// What scripts cannot do with the public slots and invokable methods of the class and its own
// bases: call a form whose parameters they cannot pass when no callable form of that name sits
// beside it; call a form of a base that the class hides by declaring other forms of the name (the
// engine looks a name up in the most derived class that declares it, and offers only that class's
// forms); or use a method whose return type it does not know.
QStringList kyAppScriptFindings(const QMetaObject* leaf, const QSet<QByteArray>& objectClasses)
{
    QStringList findings;
    // Each name with the most derived class that declares it. The walk goes from the leaf upwards
    // and only the first class to bring a name is stored, so bases do not replace it.
    QHash<QByteArray, const QMetaObject*> declaring;
    for (const QMetaObject* m = leaf; m && kyAppScriptIsOwn(m); m = m->superClass()) {
        // From methodOffset() on come the methods the class declares itself; those below belong to
        // its bases, which get their own turn in the outer loop.
        for (int i = m->methodOffset(); i < m->methodCount(); ++i) {
            // The engine offers protected methods too, so they hide as public ones do.
            const QMetaMethod method = m->method(i);
            if (method.access() != QMetaMethod::Private && !declaring.contains(method.name()))
                declaring.insert(method.name(), m);
        }
    }
    // The order of a hash is not defined, so the findings come in no fixed order and both callers
    // sort them.
    for (auto it = declaring.cbegin(); it != declaring.cend(); ++it) {
        const QMetaObject* owner = it.value();
        // All forms of the name a script can see there, with signals and protected methods
        // included, since they take part in the lookup.
        QList<QMetaMethod> visible;
        for (int i = owner->methodOffset(); i < owner->methodCount(); ++i) {
            const QMetaMethod method = owner->method(i);
            if (method.access() != QMetaMethod::Private && method.name() == it.key())
                visible << method;
        }
        // One callable form excuses the others of its name. In the test class below,
        // read(QString&) cannot be called, but read() stands beside it and so neither is reported.
        const bool anyCallable = std::any_of(visible.cbegin(), visible.cend(), [&](const QMetaMethod& method) {
            return kyAppScriptCallable(method, objectClasses);
        });
        QSet<QByteArray> shapes;
        for (const QMetaMethod& method : std::as_const(visible)) {
            // Entered before the next check skips signals and protected forms, because these cover
            // a base's form of the same shape too.
            shapes.insert(kyAppScriptCallShape(method));
            if (method.methodType() == QMetaMethod::Signal || method.access() != QMetaMethod::Public)
                continue;
            // Reported even when another form of the name can be called, unlike a parameter that
            // cannot be passed.
            if (!kyAppScriptReturnKnown(method))
                findings << QStringLiteral("%1::%2 returns the unknown type %3")
                                .arg(owner->className(), method.methodSignature(), method.typeName());
            // Goes through every parameter, so a form with two bad ones gives two findings.
            for (int p = 0; p < method.parameterCount(); ++p) {
                const QString why = kyAppScriptUnpassable(method, p, objectClasses);
                if (!why.isEmpty() && !anyCallable)
                    findings << QStringLiteral("%1::%2 takes %3, and no script form of that name sits beside it")
                                    .arg(owner->className(), method.methodSignature(), why);
            }
        }
        // Looks for forms that the bases above the owner still have but scripts no longer reach.
        for (const QMetaObject* base = owner->superClass(); base && kyAppScriptIsOwn(base); base = base->superClass()) {
            for (int i = base->methodOffset(); i < base->methodCount(); ++i) {
                const QMetaMethod method = base->method(i);
                // A form whose shape the owner has as well is not lost: edit(bool), overridden
                // below, is left out here, while edit() has no counterpart and is reported.
                if (method.access() != QMetaMethod::Public || method.name() != it.key()
                    || method.methodType() == QMetaMethod::Signal || shapes.contains(kyAppScriptCallShape(method)))
                    continue;
                // Names the leaf as well as the class that hides the form, as the two differ when
                // the hiding happens further up.
                findings << QStringLiteral("%1::%2 is hidden in %3 by %4's forms of the name")
                                .arg(base->className(), method.methodSignature(), leaf->className(), owner->className());
            }
        }
    }
    return findings;
}

// The classes of the script interface: those given, their bases and every class that one of
// their public methods hands out or takes, and so on.
QList<const QMetaObject*> kyAppScriptReach(QList<const QMetaObject*> todo)
{
    // Classes in the order they were first met, each of them once.
    QList<const QMetaObject*> reached;
    QSet<const QMetaObject*> seen;
    // The queue grows while it is worked off. It still comes to an end, because a class already
    // seen adds nothing more.
    while (!todo.isEmpty()) {
        const QMetaObject* meta = todo.takeFirst();
        // Types without a meta-object, such as int, arrive as null and are dropped here, so the
        // code below can queue whatever it gets. The check for seen classes also stops circles,
        // where two classes hand out each other.
        if (!meta || seen.contains(meta) || !kyAppScriptIsOwn(meta))
            continue;
        seen.insert(meta);
        reached << meta;
        // The base is queued like any other class, which is why the loop below needs only the
        // methods the class declares itself.
        todo << meta->superClass();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.access() != QMetaMethod::Public)
                continue;
            // For a pointer to an object this is the meta-object of the class pointed to, so a
            // getter leads on to the class it hands out.
            todo << method.returnMetaType().metaObject();
            for (int p = 0; p < method.parameterCount(); ++p)
                todo << method.parameterMetaType(p).metaObject();
        }
    }
    return reached;
}

// The names of the object classes among them and of every class below those (value types such as
// KyVec3 are no objects).
QSet<QByteArray> kyAppScriptObjectClasses(const QList<const QMetaObject*>& classes)
{
    // Names rather than meta-objects, because a parameter's meta type is looked up by name.
    QSet<QByteArray> names;
    for (const QMetaObject* meta : classes) {
        // Climbs from each class to QObject and enters every name on the way. KyAppScriptFaulty
        // adds itself, its base and QObject. A value type fails the inherits() test at once and
        // adds nothing.
        for (const QMetaObject* m = meta; m && m->inherits(&QObject::staticMetaObject); m = m->superClass())
            names.insert(m->className());
    }
    return names;
}

// A base and a class with each fault the walk looks for.
class KyAppScriptFaultyBase : public QObject
{
    Q_OBJECT
public slots:
    // The only form of its name and with a reference to fill, so it must be reported.
    void fill(QImage&) {}
    // Callable in this class, but lost in the derived one, which declares the name again without
    // this form.
    void edit() {}
    virtual void edit(bool) {}
    // Not callable itself, but excused by the form below, so the pair must give no finding.
    void read(QString&) {}
    QVariantList read() { return {}; }
};

class KyAppScriptFaulty : public KyAppScriptFaultyBase
{
    Q_OBJECT
public slots:
    // Declaring the name again is what hides edit() of the base. The form edit(bool) itself is
    // still there and gives no finding.
    void edit(bool) override {}
    // Takes an object by const reference. QObject forbids copying, so a script has no way to pass
    // one.
    QObject* take(const KyAppScriptFaultyBase&) { return nullptr; }
    // An object that can be copied all the same.
    void show(const KyLayeredImage&) {}
};

} // namespace

TEST(KyAppScriptObjects, TheWalkFindsEachFaultOfTheScriptInterface)
{
    // KyLayeredImage is given as a starting class of its own to have its name among the object
    // classes. It can be copied, so only its name tells that show() cannot be called.
    const QStringList findings = kyAppScriptFindings(
        &KyAppScriptFaulty::staticMetaObject,
        kyAppScriptObjectClasses(kyAppScriptReach({&KyAppScriptFaulty::staticMetaObject, &KyLayeredImage::staticMetaObject})));
    // In the order sort() produces. A new fault in the test classes needs its line at the right
    // place, since the whole text is compared.
    const QStringList expected = {
        QStringLiteral("KyAppScriptFaulty::show(KyLayeredImage) takes an object by value KyLayeredImage, and no script form of that name sits beside it"),
        QStringLiteral("KyAppScriptFaulty::take(KyAppScriptFaultyBase) takes an object by value KyAppScriptFaultyBase, and no script form of that name sits beside it"),
        QStringLiteral("KyAppScriptFaultyBase::edit() is hidden in KyAppScriptFaulty by KyAppScriptFaulty's forms of the name"),
        QStringLiteral("KyAppScriptFaultyBase::fill(QImage&) takes a non-const reference QImage&, and no script form of that name sits beside it"),
    };
    // Sorted because the findings come in the order of a hash.
    QStringList sorted = findings;
    sorted.sort();
    // read(QString&) has its script form beside it.
    EXPECT_EQ(sorted.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST(KyAppScriptObjects, EveryPublicSlotCanBeCalledFromScripts)
{
    // With the shipped plug-ins, so that their classes are in the catalogue too.
    const QString plugins = KyAppTest::home() + QStringLiteral("/plugins");
    // The plug-ins are copied in before the core is created, so that they are in place when init()
    // runs.
    QDir().mkpath(plugins);
    const QStringList shipped = QDir(KyTestHome::buildHome() + QStringLiteral("/plugins")).entryList({QStringLiteral("*.so")});
    // An empty folder would let the test pass without having looked at a single plug-in.
    ASSERT_FALSE(shipped.isEmpty());
    for (const QString& file : shipped)
        ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/plugins/") + file,
                                         plugins + QLatin1Char('/') + file));
    // The renderer's kit libraries lie beside them, in the home's "bin".
    const QString kit = KyTestHome::buildHome() + QStringLiteral("/bin");
    for (const QString& file : QDir(kit).entryList({QStringLiteral("*.so")}, QDir::Files))
        ASSERT_TRUE(KyTestHome::copyFile(kit + QLatin1Char('/') + file, KyAppTest::home() + QStringLiteral("/bin/") + file));
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The globals, the context every script runs against, and the classes scripts meet besides.
    QList<const QMetaObject*> roots = {&KyApp::staticMetaObject,          &KyScene::staticMetaObject,
                                       &KyMainWindow::staticMetaObject,   &KyUndoStack::staticMetaObject,
                                       &KyOpenGL::staticMetaObject,       &KyScriptContext::staticMetaObject,
                                       &KyScriptEngine::staticMetaObject, &KyScript::staticMetaObject,
                                       &KyMultiMediaMgr::staticMetaObject, &KyVideoClip::staticMetaObject,
                                       &KyRenderMgr::staticMetaObject,    &KyViewportMgr::staticMetaObject,
                                       &Ky3DViewport::staticMetaObject,
                                       // What scripts make with new besides the registered classes,
                                       // and the XML nodes the DOM operations hand out.
                                       &KyFile::staticMetaObject,         &KyDir::staticMetaObject,
                                       &KyGZFile::staticMetaObject,       &KyZipFile::staticMetaObject,
                                       &KsProcess::staticMetaObject,      &KyDomDocument::staticMetaObject,
                                       &KyDomElement::staticMetaObject,   &KyDomAttr::staticMetaObject,
                                       &KyDomCDATASection::staticMetaObject, &KyDomComment::staticMetaObject,
                                       &KyDomEntityReference::staticMetaObject, &KyDomEntity::staticMetaObject,
                                       &KyDomProcessingInstruction::staticMetaObject,
                                       &KyDomDocumentType::staticMetaObject, &KyDomDocumentFragment::staticMetaObject,
                                       &KyDomNotation::staticMetaObject,  &KyDomBasicNode::staticMetaObject};
    // Adds what the registered class factories stand for. This comes after init(), as the list is
    // only complete once the application is up.
    for (int i = 0; i < KyApp::getNumClassFactories(); ++i)
        roots << KyApp::getClassFactory(i)->metaObject();
    const QList<const QMetaObject*> classes = kyAppScriptReach(roots);
    // Made from all classes reached and not for each class by itself, since a method of one may
    // take an object of any other.
    const QSet<QByteArray> objectClasses = kyAppScriptObjectClasses(classes);
    QStringList findings;
    int methods = 0;
    for (const QMetaObject* meta : classes) {
        findings << kyAppScriptFindings(meta, objectClasses);
        // Counts all methods a class declares, signals and private ones included, so the printed
        // number is larger than that of the slots checked.
        methods += meta->methodCount() - meta->methodOffset();
    }
    // A fault in a base is found again from every class derived from it, with the same text.
    findings.removeDuplicates();
    findings.sort();
    // Printed whether or not the test passes, so the reach of the walk can be read from the output
    // of a good run as well.
    std::printf("%d classes with %d methods of their own; %d findings\n", int(classes.size()), methods,
                int(findings.size()));
    for (const QString& finding : std::as_const(findings))
        std::printf("  %s\n", finding.toLocal8Bit().constData());
    // The walk reached the plug-ins' classes and what the managers hand out.
    const auto reached = [&](const char* name) {
        // The names are compared as text, as equal names need not share one address.
        return std::any_of(classes.cbegin(), classes.cend(), [name](const QMetaObject* m) { return qstrcmp(m->className(), name) == 0; });
    };
    // Without these checks a walk that stopped early would find nothing and look like success. If
    // a class in the list is renamed or is no longer reachable from the starting classes, the list
    // has to follow.
    for (const char* name : {"KyPZ3Importer", "KyDelightRenderer", "KyPropertiesPane", "KyShowHiddenPropAction",
                             "KyContentFolder", "KyImageMgr", "KyPoserBinding",
                             "KyFileInfo", "KyDomText", "KyDomCharacterData", "KyDomNode"})
        EXPECT_TRUE(reached(name)) << name;
    for (const char* name : {"KyToolPane", "KyToolPaneAction"})
        EXPECT_TRUE(reached(name)) << name;
    // There is no list of exceptions: a single finding in any class reached fails the test, and
    // the message gives them all at once.
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
}

#include "test_appscripts.moc"
