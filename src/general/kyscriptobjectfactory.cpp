/*
 * Lets scripts create the registered classes with new. The constructor puts one JavaScript
 * function per class name into the global object; calling it leads back into create, which finds
 * the class factory, runs it inside make and wraps the result. Ownership is settled there: widgets
 * stay with this object, other objects go to the script. The class factories are looked up by name
 * at each call, so m_factories must live as long as the installed functions.
 */
#include "general/kyscriptobjectfactory.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyscriptownership.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QRegularExpression>
#include <QtQml/QJSEngine>
#include <QtWidgets/QWidget>

namespace {

// A name such as _Part1 passes, while Space::Part fails at the first colon.
bool kyScriptObjectFactoryIsIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch();
}

} // namespace

KyScriptObjectFactory::KyScriptObjectFactory(QJSEngine* engine, QObject* parent)
    : QObject(parent), m_engine(engine)
{
    QJSValue global = engine->globalObject();
    const QJSValue self = engine->newQObject(this);
    KyScriptOwnership::keep(this);
    // The outer function binds the factory and one class name. The inner one turns its arguments
    // into a real array, and the object it returns takes the place of the one that new had
    // prepared.
    const QJSValue makeConstructor = engine->evaluate(QStringLiteral(
        "(function(factory, name) {"
        "    return function() { return factory.create(name, Array.prototype.slice.call(arguments)); };"
        "})"));

    const int count = KyApp::getNumClassFactories();
    for (int i = 0; i < count; ++i) {
        const KyClassFactory* factory = KyApp::getClassFactory(i);
        const QString name = QString::fromLatin1(factory->className());
        // A name that is no identifier (a class in a namespace) cannot be written in a script.
        if (!kyScriptObjectFactoryIsIdentifier(name))
            continue;
        // For a repeated name only the table entry changes: the function already installed looks
        // the name up when called and so reaches the later factory.
        const bool known = m_factories.contains(name);
        m_factories.insert(name, factory);
        if (known)
            continue;
        QJSValue constructor = makeConstructor.call({self, QJSValue(name)});
        copyEnumerations(constructor, factory->metaObject());
        global.setProperty(name, constructor);
    }
}

KyScriptObjectFactory::~KyScriptObjectFactory()
{
    // The QPointer is null for a widget that was already destroyed elsewhere, and deleting null
    // does nothing.
    for (const QPointer<QWidget>& widget : std::as_const(m_widgets))
        delete widget.data();
}

void KyScriptObjectFactory::copyEnumerations(QJSValue& target, const QMetaObject* meta)
{
    // Climbs from the class to its bases and stops at the first name starting with Q. Starting at
    // enumeratorOffset takes only what each class declares itself, so nothing is copied twice; if
    // a base has a key of the same name, its value is written later and wins.
    for (; meta && meta->className()[0] != 'Q'; meta = meta->superClass()) {
        for (int i = meta->enumeratorOffset(); i < meta->enumeratorCount(); ++i) {
            const QMetaEnum enumeration = meta->enumerator(i);
            for (int k = 0; k < enumeration.keyCount(); ++k)
                target.setProperty(QString::fromLatin1(enumeration.key(k)), enumeration.value(k));
        }
    }
}

QObject* KyScriptObjectFactory::make(QJSEngine* engine, const QString& className,
                                     const std::function<QObject*()>& maker)
{
    QObject* object = nullptr;
    // No exception may unwind through the interpreter: each becomes an error of the script.
    try {
        object = maker();
    } catch (const QString& message) {
        // The error stays pending in the engine and is raised in the script once the native call
        // returns.
        engine->throwError(message);
        return nullptr;
    } catch (const std::exception& error) {
        engine->throwError(QString::fromLocal8Bit(error.what()));
        return nullptr;
    } catch (...) {
        engine->throwError(QStringLiteral("Unhandled error while creating %1").arg(className));
        return nullptr;
    }
    if (!object)
        engine->throwError(QJSValue::TypeError, QStringLiteral("%1 could not be created").arg(className));
    return object;
}

QJSValueList KyScriptObjectFactory::argumentList(const QJSValue& arguments)
{
    QJSValueList list;
    // A value without a length gives 0 here and so an empty list.
    const int length = arguments.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        list.append(arguments.property(quint32(i)));
    return list;
}

QJSValue KyScriptObjectFactory::create(const QString& className, const QJSValue& arguments)
{
    const KyClassFactory* factory = m_factories.value(className);
    QObject* object = make(m_engine, className, [&]() -> QObject* {
        // Scripts can call create directly with a name that is not in the table; the null answer
        // then becomes the TypeError from make.
        if (!factory)
            return nullptr;
        const QJSValueList list = argumentList(arguments);
        return list.isEmpty() ? factory->createInstance() : factory->createInstance(list);
    });
    // make has already set the script's error, so the undefined value returned here is not what
    // the script sees.
    if (!object)
        return QJSValue();
    if (object->isWidgetType()) {
        m_widgets.append(static_cast<QWidget*>(object));
        KyScriptOwnership::keep(object);
    } else {
        KyScriptOwnership::giveToScript(object);
    }
    QJSValue wrapper = m_engine->newQObject(object);
    copyEnumerations(wrapper, object->metaObject());
    return wrapper;
}
