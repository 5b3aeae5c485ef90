/*
 * Makes registered names into constructors that scripts call with `new`. registerClass puts a
 * script function into the global object; when called, it passes its name and arguments to
 * create(), which has the subclass's make() build the object and then gives that object to the
 * script. When make() throws or returns null, the script gets an error instead.
 */
#include "script/kyscriptfactory.h"

#include "base/kyscriptownership.h"
#include "general/kyscriptobjectfactory.h"

#include <QtQml/QJSEngine>

struct KyScriptFactory::Private
{
    QJSEngine* interpreter = nullptr;
    QJSValue makeConstructor;
    // The two lists run in parallel: a script name and its class share one index, so both must
    // grow together.
    QStringList scriptNames;
    QStringList classNames;
};

KyScriptFactory::KyScriptFactory(QJSEngine* interpreter) : QObject(interpreter), d(std::make_unique<Private>())
{
    d->interpreter = interpreter;
    KyScriptOwnership::keep(this);
    // A function that returns an object makes `new` yield that object instead of a fresh one. The
    // outer function binds the factory and the name for each constructor, and slice turns the
    // call's arguments into a real array.
    d->makeConstructor = interpreter->evaluate(QStringLiteral(
        "(function(factory, name) {"
        "    return function() { return factory.create(name, Array.prototype.slice.call(arguments)); };"
        "})"));
}

KyScriptFactory::~KyScriptFactory() = default;

QStringList KyScriptFactory::registeredNames() const
{
    return d->scriptNames;
}

QString KyScriptFactory::classNameOf(const QString& scriptName) const
{
    // A name that was never registered gives a null string.
    const qsizetype at = d->scriptNames.indexOf(scriptName);
    return at < 0 ? QString() : d->classNames.at(at);
}

void KyScriptFactory::registerClass(const QString& scriptName, const QString& className, const QMetaObject* meta)
{
    d->scriptNames.append(scriptName);
    d->classNames.append(className);
    QJSValue constructor = d->makeConstructor.call({d->interpreter->newQObject(this), QJSValue(scriptName)});
    KyScriptObjectFactory::copyEnumerations(constructor, meta);
    d->interpreter->globalObject().setProperty(scriptName, constructor);
}

QJSValue KyScriptFactory::create(const QString& scriptName, const QJSValue& arguments)
{
    QJSValueList list;
    // A value without a length counts as 0 and gives an empty argument list.
    const int length = arguments.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        list.append(arguments.property(quint32(i)));
    QObject* object = nullptr;
    // No exception may unwind through the interpreter: each becomes an error of the script.
    try {
        object = make(scriptName, list);
    } catch (const QString& message) {
        // throwError only records the error and comes back, so each of these branches has to
        // return by itself; the script sees the error once create() has returned.
        d->interpreter->throwError(message);
        return QJSValue();
    } catch (const std::bad_alloc&) {
        d->interpreter->throwError(QStringLiteral("Out of Memory"));
        return QJSValue();
    } catch (...) {
        d->interpreter->throwError(QStringLiteral("Unhandled error while creating %1").arg(scriptName));
        return QJSValue();
    }
    if (!object) {
        d->interpreter->throwError(QJSValue::TypeError, QStringLiteral("%1 could not be created").arg(scriptName));
        return QJSValue();
    }
    // Nothing in C++ holds it: the interpreter's collector ends it once the script lets go.
    KyScriptOwnership::giveToScript(object);
    QJSValue wrapper = d->interpreter->newQObject(object);
    KyScriptObjectFactory::copyEnumerations(wrapper, object->metaObject());
    return wrapper;
}
