/*
 * Keeps one long-lived QJSEngine and lends it, or a temporary one, to each script run. A caller
 * takes an interpreter with getExecuteInterpreter, runs its code and hands the same pointer to
 * freeExecuteInterpreter; projectRuns and lent stay right only while these calls are paired. Both
 * kinds of interpreter are prepared by installObject and addFactories. Script records are lent and
 * returned in the same way and are recycled instead of deleted.
 */
#include "general/kyscriptengine.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "general/kyscriptbuiltins.h"
#include "general/kyscriptobjectfactory.h"
#include "interface/kymainwindow.h"
#include "opengl/kyopengl.h"
#include "script/ksdomfactory.h"
#include "script/ksfileiofactory.h"
#include "script/ksinterfacefactory.h"

#include <QtQml/QJSEngine>

KyScriptEngine* kyScriptEngine = nullptr;

struct KyScriptEngine::Private
{
    // A child of the KyScriptEngine object, so it is still there when Private goes and is deleted
    // afterwards with the other children.
    QJSEngine* engine = nullptr;
    // Runs of the project interpreter under way; while there is one, runs get transient ones.
    int projectRuns = 0;
    // The interpreters lent for the runs under way, the innermost last.
    QList<QJSEngine*> lent;
    bool logging = true;
    QString log;
    // A record sits in one of these two lists at a time: free when it waits, used while it is
    // lent.
    QList<ProjectScript*> freeScripts;
    QList<ProjectScript*> usedScripts;
    int scriptCounter = 0;
};

KyScriptEngine::KyScriptEngine() : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ScriptEngine"));
    d->engine = new QJSEngine(this);
    const struct
    {
        const void* global;
        const char* name;
        int line;
    } globals[] = {{kyApp, "kyApp", __LINE__},
                   {kyScene, "kyScene", __LINE__},
                   {kyUndoStack, "kyUndoStack", __LINE__},
                   {kyOGL, "kyOGL", __LINE__}};
    // A missing global only causes a warning; installObject then skips the null pointer and the
    // engine starts without it.
    for (const auto& global : globals) {
        if (!global.global)
            qWarning("ASSERT: \"%s\" in %s (%d)", global.name, __FILE__, global.line);
    }
    installObject(d->engine, kyApp);
    if (kyApp)
        installObject(d->engine, kyApp->getInterface());
    installObject(d->engine, kyScene);
    installObject(d->engine, kyUndoStack);
    installObject(d->engine, kyOGL);
    addFactories(d->engine);
}

KyScriptEngine::~KyScriptEngine() = default;

QJSEngine* KyScriptEngine::getInterpreter() const
{
    return d->engine;
}

void KyScriptEngine::installObject(QJSEngine* interpreter, QObject* object)
{
    if (!object || object->objectName().isEmpty())
        return;
    // Without this the garbage collector could delete a parentless object once its wrapper is no
    // longer reachable.
    KyScriptOwnership::keep(object);
    QJSValue wrapper = interpreter->newQObject(object);
    // The enumerations of the system's own classes are read through the object (App.Linux).
    KyScriptObjectFactory::copyEnumerations(wrapper, object->metaObject());
    interpreter->globalObject().setProperty(object->objectName(), wrapper);
    // The constructor installs its objects before addFactories makes the built-ins, and the
    // keepGlobals call there covers them. An object added later needs this call, or it would not
    // be counted among the globals to keep.
    if (KyScriptBuiltins* builtins = KyScriptBuiltins::of(interpreter))
        builtins->keepGlobals();
}

void KyScriptEngine::addObject(QObject* object)
{
    installObject(d->engine, object);
}

void KyScriptEngine::setLogging(bool logging)
{
    d->logging = logging;
}

bool KyScriptEngine::logging() const
{
    return d->logging;
}

void KyScriptEngine::clearLog()
{
    d->log.clear();
}

QString KyScriptEngine::getLog() const
{
    return d->log;
}

void KyScriptEngine::addFactories(QJSEngine* interpreter)
{
    if (!interpreter) {
        qWarning("NULL pointer sent to KyScriptEngine::addFactories()");
        return;
    }
    // An exception skips the factories that follow, but those already made stay installed.
    try {
        auto* builtins = new KyScriptBuiltins(interpreter);
        // Files, folders, archives and processes, then XML nodes, the interface's classes and
        // static objects, then every registered class.
        new KSFileIOFactory(interpreter);
        new KSDomFactory(interpreter);
        new KSInterfaceFactory(interpreter, interpreter);
        new KyScriptObjectFactory(interpreter, interpreter);
        // Comes last so that the globals installed by the factories above are included.
        builtins->keepGlobals();
    } catch (...) {
        qDebug("Error occured in KyScriptEngine::addFactories()");
    }
}

QJSEngine* KyScriptEngine::getExecuteInterpreter()
{
    QJSEngine* interpreter = d->engine;
    // The outermost run finds 0, raises it to 1 and gets the project interpreter. A script started
    // from inside that run finds 1 and gets a transient one, and the count stays at 1.
    if (d->projectRuns > 0)
        interpreter = getTransientInterpreter();
    else
        ++d->projectRuns;
    d->lent.append(interpreter);
    return interpreter;
}

QJSEngine* KyScriptEngine::getRunningInterpreter() const
{
    return d->lent.isEmpty() ? nullptr : d->lent.constLast();
}

bool KyScriptEngine::isRunning() const
{
    return d->projectRuns > 0;
}

QJSEngine* KyScriptEngine::getTransientInterpreter()
{
    // Taken directly, this interpreter is not entered in lent, yet freeExecuteInterpreter still
    // destroys it because its parent is this object.
    auto* interpreter = new QJSEngine(this);
    addFactories(interpreter);
    installObject(interpreter, kyApp);
    if (kyApp)
        installObject(interpreter, kyApp->getInterface());
    installObject(interpreter, kyScene);
    installObject(interpreter, kyUndoStack);
    return interpreter;
}

void KyScriptEngine::freeExecuteInterpreter(QJSEngine* interpreter)
{
    if (!interpreter) {
        qWarning("NULL pointer sent to KyScriptEngine::freeExecuteInterpreter()");
        return;
    }
    // Searching from the end takes out the most recent loan; an interpreter that was not lent
    // gives -1 and leaves the list alone.
    const qsizetype at = d->lent.lastIndexOf(interpreter);
    if (at >= 0)
        d->lent.removeAt(at);
    if (interpreter == d->engine) {
        // The first test keeps a surplus hand-back from pushing the count below zero.
        if (d->projectRuns > 0 && --d->projectRuns == 0) {
            if (KyScriptBuiltins* builtins = KyScriptBuiltins::of(interpreter))
                builtins->forgetGlobals();
        }
        return;
    }
    // An interpreter with another parent is left to its owner. The delete is immediate, so results
    // must be read out of a transient interpreter before it is handed back.
    if (interpreter->parent() == this)
        delete interpreter;
}

KyScriptEngine::ProjectScript* KyScriptEngine::getExecuteScript()
{
    ProjectScript* script = nullptr;
    if (!d->freeScripts.isEmpty()) {
        script = d->freeScripts.takeFirst();
    } else {
        script = new ProjectScript;
        script->setParent(this);
        // Names run ExecScript0, ExecScript1 and so on; a recycled record keeps the name it was
        // first given.
        script->setObjectName(QStringLiteral("ExecScript%1").arg(d->scriptCounter++));
    }
    d->usedScripts.append(script);
    return script;
}

void KyScriptEngine::freeExecuteScript(ProjectScript* script)
{
    // This compares pointers only, so null or a record returned twice leaves here before it is
    // dereferenced.
    if (!d->usedScripts.removeOne(script))
        return;
    script->code.clear();
    d->freeScripts.append(script);
}

void KyScriptEngine::handleError(const QString& message, const QString&, int lineNumber)
{
    qWarning("%s on line %d", message.toLocal8Bit().constData(), lineNumber);
}
