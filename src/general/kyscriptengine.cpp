#include "general/kyscriptengine.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "general/kyscriptobjectfactory.h"
#include "opengl/kyopengl.h"

#include <QtCore/QMetaEnum>
#include <QtQml/QJSEngine>

KyScriptEngine* kyScriptEngine = nullptr;

static bool kyScriptEngineIsToolkitClass(const QMetaObject* meta)
{
    return meta->className()[0] == 'Q';
}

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
    QJSValue wrapper = d->engine.newQObject(object);
    // The enumerations of the system's own classes are read through the object (App.Linux).
    for (const QMetaObject* meta = object->metaObject(); meta && !kyScriptEngineIsToolkitClass(meta);
         meta = meta->superClass()) {
        for (int i = meta->enumeratorOffset(); i < meta->enumeratorCount(); ++i) {
            const QMetaEnum enumeration = meta->enumerator(i);
            for (int k = 0; k < enumeration.keyCount(); ++k)
                wrapper.setProperty(QString::fromLatin1(enumeration.key(k)), enumeration.value(k));
        }
    }
    d->engine.globalObject().setProperty(object->objectName(), wrapper);
}
