#include "general/kyscriptengine.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "general/kyscriptobjectfactory.h"
#include "opengl/kyopengl.h"

#include <QtQml/QJSEngine>

KyScriptEngine* kyScriptEngine = nullptr;

struct KyScriptEngine::Private
{
    QJSEngine engine;
};

KyScriptEngine::KyScriptEngine() : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ScriptEngine"));
    addObject(kyApp);
    addObject(kyScene);
    addObject(kyOGL);
    addObject(kyUndoStack);
    // Every registered class becomes creatable by its class name.
    new KyScriptObjectFactory(&d->engine, this);
}

KyScriptEngine::~KyScriptEngine() = default;

QJSEngine* KyScriptEngine::getInterpreter() const
{
    return &d->engine;
}

void KyScriptEngine::addObject(QObject* object)
{
    if (!object || object->objectName().isEmpty())
        return;
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    d->engine.globalObject().setProperty(object->objectName(), d->engine.newQObject(object));
}
