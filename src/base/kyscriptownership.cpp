#include "base/kyscriptownership.h"

#include <QtCore/QObject>
#include <QtQml/QJSEngine>

void KyScriptOwnership::keep(QObject* object)
{
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
}

void KyScriptOwnership::giveToScript(QObject* object)
{
    if (object && !object->parent())
        QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
}

void KyScriptOwnership::take(QObject* object)
{
    // Without a parent, a stored object that nobody marked would become the interpreter's the
    // first time a slot hands it to a script, and its collector would then delete it under its
    // holder. Reading the ownership makes no interpreter record for an object that has none.
    if (object && (!object->parent() || isScripts(object)))
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
}

bool KyScriptOwnership::isScripts(const QObject* object)
{
    return object && QJSEngine::objectOwnership(const_cast<QObject*>(object)) == QJSEngine::JavaScriptOwnership;
}
