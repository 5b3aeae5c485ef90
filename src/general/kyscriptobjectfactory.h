#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/QJSValue>

#include <functional>

class KyClassFactory;
class QJSEngine;
class QWidget;

// Makes every class of the core factory list creatable by scripts under its class name; when two
// factories share a name, the later one in the list is the one a script reaches. The set is fixed
// when the factory is made. A script's `new Name(...)` calls the factory with the script's
// arguments, or without any when none were passed; the object is the script's until a holder
// stores it (KyScriptOwnership). A factory that gives no object makes the `new` a TypeError naming
// the class.
class KYCORE_EXPORT KyScriptObjectFactory : public QObject
{
    Q_OBJECT
public:
    // Installs the constructors in the engine's global object; the factory object belongs to
    // parent and must not outlive the engine.
    KyScriptObjectFactory(QJSEngine* engine, QObject* parent);
    ~KyScriptObjectFactory() override;

    // Called by the installed constructors with the class name.
    Q_INVOKABLE QJSValue create(const QString& className, const QJSValue& arguments);

    // The enumerations of the system's own classes of meta, down to the toolkit's, as properties
    // of target (App.Linux, KyScript.TextScriptFile).
    static void copyEnumerations(QJSValue& target, const QMetaObject* meta);
    // The object that maker gives for a script's `new className(...)`. An exception that maker
    // throws becomes the script's error, and a maker that gives no object a TypeError naming the
    // class; either way the answer is null.
    static QObject* make(QJSEngine* engine, const QString& className, const std::function<QObject*()>& maker);
    // The arguments of a constructor call, as the installed constructors pass them.
    static QJSValueList argumentList(const QJSValue& arguments);

private:
    QJSEngine* m_engine;
    QHash<QString, const KyClassFactory*> m_factories;
    // Widgets cannot be children of the application object; the factory deletes those it made.
    QList<QPointer<QWidget>> m_widgets;
};
