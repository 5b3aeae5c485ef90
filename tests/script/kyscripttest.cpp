/*
 * Runs script code in the shared project interpreter and brings the outcome back as text, as an
 * engine value or as the widget behind a wrapper. share puts values into the global object, where
 * later code and widget find them by name. For cases that need the real window, a separate
 * function starts an X server and a core of its own and calls the body inside the running core.
 */
#include "kyscripttest.h"

#include "kyprivatexserver.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kyscene.h"
#include "general/kyscript.h"
#include "general/kyscriptbuiltins.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "script/kywidget.h"

#include <QtCore/QCoreApplication>
#include <QtQml/QJSEngine>

void KyScriptUiTest::SetUp()
{
    core = std::make_unique<KyAppTestCore>();
    ASSERT_TRUE(core->init());
    KyMessageService::clearAnswers();
    KyMessageService::clearRequests();
    // The dialog that the cases make their widgets in: the window goes with its wrapper.
    share(QStringLiteral("top"), value(QStringLiteral("return new Dialog();")));
}

void KyScriptUiTest::TearDown()
{
    KyMessageService::clearAnswers();
    core.reset();
}

QString KyScriptUiTest::text(const QString& code)
{
    // A throw is caught inside the script, so it comes back as ordinary text; undefined and null
    // are named apart from empty strings.
    const QString wrapped = QStringLiteral(
        "(function() { try { var __r = (function() {\n%1\n})(); return __r === undefined ? 'undefined' : "
        "__r === null ? 'null' : String(__r); } catch (e) { return 'error ' + e.name + ': ' + e.message; } })()")
                                .arg(code);
    return KyScript::evaluate(wrapped).toString();
}

QJSValue KyScriptUiTest::value(const QString& code)
{
    return KyScript::evaluate(QStringLiteral("(function() {\n%1\n})()").arg(code));
}

void KyScriptUiTest::share(const QString& name, const QJSValue& value)
{
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    engine->globalObject().setProperty(name, value);
    KyScriptBuiltins::of(engine)->keepGlobals();
}

QWidget* KyScriptUiTest::widget(const QString& name)
{
    auto* wrapper = qobject_cast<KyWidget*>(kyScriptEngine->getInterpreter()->globalObject().property(name).toQObject());
    return wrapper ? wrapper->getWidget() : nullptr;
}

void KyScriptUiTest::collect()
{
    kyScriptEngine->getInterpreter()->collectGarbage();
    // Deferred deletions wait for an event loop, which is not turning here, so they are delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void kyScriptWithMainWindow(const std::function<void(KyMainWindow*)>& body)
{
    KyPrivateXServer server;
    ASSERT_TRUE(server.start());
    // Qt reads this variable when the application object is constructed, so it must be set before
    // the core is made.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Tells a body that was reached from a core that ended without calling it.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        body(window);
        kyScene->clear();
    }));
    EXPECT_TRUE(ran);
}
