// Scripts: the script object, the configuration script and its contributions.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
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
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <unistd.h>

TEST(KyAppScript, LinesAreIndentedByTabs)
{
    struct Case
    {
        int indent;
        const char* code;
    };
    const Case cases[] = {{0, "x\n"}, {2, "\t\tx\n"}, {-1, "x\n"}};
    for (const Case& c : cases) {
        KyScript script;
        script.addLine(QStringLiteral("x"), c.indent);
        EXPECT_EQ(script.getCode(), QLatin1String(c.code)) << c.indent;
    }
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
    script.setCode(QStringLiteral("App.log(\"ran\");\nvar x = ;\n"));
    EXPECT_FALSE(script.checkSyntax());
    EXPECT_TRUE(script.errorMessage().contains(QLatin1String("SyntaxError"))) << script.errorMessage().toStdString();
    script.setCode(QStringLiteral("App.log(\"checked only\");"));
    EXPECT_TRUE(script.checkSyntax());
    script.setCode(QStringLiteral("App.log(\"before\"); undefinedFunction();"));
    EXPECT_FALSE(script.execute());
    EXPECT_TRUE(script.errorMessage().contains(QLatin1String("undefinedFunction")));
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("before")), 0);
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("checked only")), 0);
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("ran")), 0);
}

class KyAppTestContext : public KyScriptContext
{
    Q_OBJECT
    Q_PROPERTY(int count MEMBER count)
public:
    int count = 1;
};

TEST(KyAppScript, CodeReachesItsContextByName)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyScript script;
    auto* context = new KyAppTestContext;
    QPointer<KyAppTestContext> watch(context);
    script.setContext(context);
    script.setContext(nullptr);
    EXPECT_EQ(script.getContext(), context);
    script.setCode(QStringLiteral("count = count * 6 + 1;\nApp.log(\"count \" + count);"));
    EXPECT_TRUE(script.execute()) << script.errorMessage().toStdString();
    EXPECT_EQ(context->count, 7);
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
    EXPECT_EQ(script.saveToFile(path, KyScript::TextScriptFile, QStringLiteral("Light Preset")), 0u);
    EXPECT_EQ(KyTestHome::readFile(path),
              "// KAV Studio version 2.0  filetype Light Preset\n\nApp.log(\"light\");\n");
    KyScript loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_EQ(loaded.getScriptVersion(), 0x02000000u);
    EXPECT_EQ(loaded.getFilename(), path);
    EXPECT_TRUE(loaded.execute());
    EXPECT_FALSE(loaded.loadFromFile(KyAppTest::home() + QStringLiteral("/scripts/absent.ks")));
    EXPECT_EQ(script.saveToFile(KyAppTest::home() + QStringLiteral("/no/folder/x.ks"), KyScript::TextScriptFile), 0x200u);
}

TEST(KyAppConfigScript, ContributionsAreWrittenAsEcmaScriptWithEscapedStrings)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString path = QStringLiteral("/odd\"folder\\with\nbreak");
    QObject::connect(&core.app(), &KyApp::saveStateScript, [&](KyScript* script) {
        script->addLine(QStringLiteral("App.setLoadSavePath( %1 );").arg(KyApp::scriptLiteral(path)));
    });
    kyScene->setTimeStep(200);
    ASSERT_TRUE(core->writeConfigScript());
    const QString file = KyAppTest::home() + QStringLiteral("/StartupScript.ks");
    const QString code = QString::fromLatin1(KyTestHome::readFile(file));
    EXPECT_TRUE(code.startsWith(QLatin1String("// KAV Studio version 2.0  filetype Startup Script\n\n")));
    EXPECT_TRUE(code.contains(QLatin1String("Scene.setTimeStep( 200 );\n")));

    kyScene->setTimeStep(160);
    core->setLoadSavePath(QStringLiteral("/elsewhere"));
    KyScript script;
    ASSERT_TRUE(script.loadFromFile(file));
    ASSERT_TRUE(script.checkSyntax()) << script.errorMessage().toStdString();
    ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
    EXPECT_EQ(core->getLoadSavePath(), path);
    EXPECT_EQ(kyScene->getTimeStep(), 200);
}

TEST(KyAppConfigScript, ScriptLiteralsEscapeWhatWouldBreakTheString)
{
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
        script.setCode(QStringLiteral("App.setLoadSavePath(\"-\"); App.setLoadSavePath(\"-\" + %1);").arg(KyApp::scriptLiteral(c.text)));
        ASSERT_TRUE(script.execute());
        EXPECT_EQ(core->getLoadSavePath(), QLatin1Char('-') + c.text);
    }
}

TEST(KyAppScriptObjects, ManagersHandedToScriptsStayWithTheApplication)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    const char* getters[] = {"getImportMgr", "getExportMgr", "getSaveFilterMgr", "getContentMgr",
                             "getAppSettingsMgr", "getImageMgr", "getHelpMgr", "getRenderMgr",
                             "getMultiMediaMgr", "getRenderOptions"};
    QList<QPointer<QObject>> handed;
    for (const char* getter : getters) {
        const QJSValue value = engine->evaluate(QStringLiteral("App.%1()").arg(QLatin1String(getter)));
        ASSERT_TRUE(value.isQObject()) << getter;
        handed << value.toQObject();
    }
    // Nothing in the scripts refers to them any longer; a collection must leave them alone.
    engine->evaluate(QStringLiteral("var waste = []; for (var i = 0; i < 100000; ++i) waste.push({n: i}); waste = null;"));
    engine->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    EXPECT_TRUE(KyAppTest::readLog().endsWith(QStringLiteral("\n~\n")));
}

TEST(KyAppConfigScript, AFailedWriteIsLoggedAndKeepsTheOldFile)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString folder = KyAppTest::home() + QStringLiteral("/locked");
    const QString file = folder + QStringLiteral("/StartupScript.ks");
    ASSERT_TRUE(KyTestHome::writeFile(file, "App.log(\"the old one\");\n"));

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<KyAppWritesFail>()> lock;
    };
    const bool root = geteuid() == 0;
    const Case cases[] = {
        {"folder without write permission",
         [&]() {
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
             return std::unique_ptr<KyAppWritesFail>();
         }},
        {"writes refused", []() { return std::make_unique<KyAppWritesFail>(); }},
    };
    for (const Case& c : cases) {
        if (root && std::string(c.name) == "folder without write permission")
            continue;
        core->flushLogBuffer();
        bool written = true;
        {
            const std::unique_ptr<KyAppWritesFail> lock = c.lock();
            written = core->writeConfigScript(file);
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(written) << c.name;
        core->flushLogBuffer();
        EXPECT_EQ(KyAppTest::logLines().last(), QStringLiteral("Unable to write startup script file")) << c.name;
        EXPECT_EQ(KyTestHome::readFile(file), "App.log(\"the old one\");\n") << c.name;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("StartupScript.ks")}) << c.name;
    }
}

#include "test_appscripts.moc"

namespace {

// The public slots and invokable methods that a class declares itself (not those of the toolkit
// classes below it) whose return or argument type scripts could not convert.
QStringList kyAppScriptUnknownTypes(const QMetaObject* meta)
{
    QStringList unknown;
    for (const QMetaObject* m = meta; m && QByteArray(m->className()).startsWith("Ky"); m = m->superClass()) {
        for (int i = m->methodOffset(); i < m->methodCount(); ++i) {
            const QMetaMethod method = m->method(i);
            if (method.access() != QMetaMethod::Public || method.methodType() == QMetaMethod::Signal)
                continue;
            const bool returnKnown = method.returnMetaType().isValid() || method.returnType() == QMetaType::Void;
            if (!returnKnown)
                unknown << QStringLiteral("%1::%2 returns %3").arg(m->className(), method.methodSignature(),
                                                                 method.typeName());
            for (int p = 0; p < method.parameterCount(); ++p) {
                // Out-parameters are for C++ callers; scripts cannot pass them at all.
                if (method.parameterTypes().at(p).endsWith('&'))
                    continue;
                if (!method.parameterMetaType(p).isValid())
                    unknown << QStringLiteral("%1::%2 takes %3").arg(m->className(), method.methodSignature(),
                                                                   method.parameterTypes().at(p));
            }
        }
    }
    return unknown;
}

} // namespace

TEST(KyAppScriptObjects, EveryTypeOfTheScriptInterfaceIsKnownToScripts)
{
    // A pointer to a class that the meta-object compiler saw only declared makes the call fail in
    // the script with "Unknown method return type".
    QList<const QMetaObject*> metas = {&KyApp::staticMetaObject,    &KyScene::staticMetaObject,
                                       &KyScriptEngine::staticMetaObject, &KyScriptContext::staticMetaObject,
                                       &KyScript::staticMetaObject, &KyMultiMediaMgr::staticMetaObject,
                                       &KyVideoClip::staticMetaObject, &KyOpenGL::staticMetaObject,
                                       &KyRenderMgr::staticMetaObject, &KyMainWindow::staticMetaObject,
                                       &KyViewportMgr::staticMetaObject, &Ky3DViewport::staticMetaObject};
    for (int i = 0; i < KyApp::getNumClassFactories(); ++i)
        metas << KyApp::getClassFactory(i)->metaObject();
    QStringList unknown;
    for (const QMetaObject* meta : std::as_const(metas))
        unknown << kyAppScriptUnknownTypes(meta);
    unknown.removeDuplicates();
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QLatin1Char('\n')).toStdString();
}
