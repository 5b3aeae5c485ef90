#include "general/kyscriptobjectfactory.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtQml/QJSEngine>
#include <QtWidgets/QWidget>

namespace {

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
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    const QJSValue makeConstructor = engine->evaluate(QStringLiteral(
        "(function(factory, index) {"
        "    return function() { return factory.create(index, Array.prototype.slice.call(arguments)); };"
        "})"));

    QSet<QString> installed;
    const int count = KyApp::getNumClassFactories();
    for (int i = 0; i < count; ++i) {
        const KyClassFactory* factory = KyApp::getClassFactory(i);
        const QString name = QString::fromLatin1(factory->className());
        // A later factory of the same name is never the one found; a name that is no identifier
        // (a class in a namespace) cannot be written in a script.
        if (installed.contains(name) || !kyScriptObjectFactoryIsIdentifier(name))
            continue;
        installed.insert(name);
        global.setProperty(name, makeConstructor.call({self, QJSValue(i)}));
    }
}

KyScriptObjectFactory::~KyScriptObjectFactory()
{
    for (const QPointer<QWidget>& widget : std::as_const(m_widgets))
        delete widget.data();
}

QJSValue KyScriptObjectFactory::create(int index, const QJSValue& arguments)
{
    const KyClassFactory* factory = KyApp::getClassFactory(index);
    if (!factory)
        return QJSValue(QJSValue::NullValue);
    QJSValueList list;
    const int length = arguments.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        list.append(arguments.property(quint32(i)));

    QObject* object = nullptr;
    try {
        object = list.isEmpty() ? factory->createInstance() : factory->createInstance(list);
    } catch (const QString& message) {
        m_engine->throwError(message);
        return QJSValue(QJSValue::UndefinedValue);
    }
    if (!object)
        return QJSValue(QJSValue::NullValue);
    if (object->isWidgetType())
        m_widgets.append(static_cast<QWidget*>(object));
    else
        object->setParent(kyApp);
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return m_engine->newQObject(object);
}
