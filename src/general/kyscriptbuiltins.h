#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/QJSValue>

class QJSEngine;

// The outcome of running code: the value, or the error thrown (message and line, the line counted
// in the code's own text).
struct KyScriptOutcome
{
    QJSValue value;
    bool failed = false;
    QString message;
    QString stackTrace;
    int lineNumber = 0;
};

// What one interpreter offers every script besides the application's objects: the constructors
// Color, Pixmap, KyVec3 and KyQuat, print, gc (a garbage collection now), connect, String's arg,
// className, inherits and name on every object, and the runners through which a script's code
// runs against its context. One lives in each prepared interpreter, as its child.
class KYCORE_EXPORT KyScriptBuiltins : public QObject
{
    Q_OBJECT
public:
    using Outcome = KyScriptOutcome;

    explicit KyScriptBuiltins(QJSEngine* engine);
    ~KyScriptBuiltins() override;

    // The built-ins of an interpreter prepared with them, else null.
    static KyScriptBuiltins* of(QJSEngine* engine);

    // The code run as a function body with context as `this` and its members reachable by bare
    // name (no context: `this` is the global object).
    Outcome execute(const QString& code, QObject* context);
    // Runs the code as execute does and gives its functions among names, in that order, as the
    // properties of the value.
    Outcome functions(const QString& code, const QStringList& names, QObject* context);
    // Calls fn with context as `this`.
    Outcome invoke(const QJSValue& fn, QObject* context, const QJSValueList& args);
    // The global properties that the runs since the last call added are removed. Looking for
    // them costs a walk over every global, so it is done only after code that may have added one
    // ran (mayAddGlobals), or after touchGlobals.
    void forgetGlobals();
    void touchGlobals();
    // False only for code that cannot add a property to the global object: it assigns nothing,
    // defines nothing, loops over no names and reaches neither the global object nor code made
    // at run time.
    static bool mayAddGlobals(const QString& code);
    // What the global object holds now is kept by forgetGlobals.
    void keepGlobals();

    // The names of the functions that code declares at its top level, in declaration order.
    static QStringList declaredFunctions(const QString& code);
    // A value of another interpreter as this one can take it.
    QJSValue adopt(const QJSValue& value) const;
    // The outcome of an error value thrown in this interpreter.
    static Outcome failure(const QJSValue& error);

    // Used by the installed script functions.
    Q_INVOKABLE QJSValue color(const QJSValue& r, const QJSValue& g, const QJSValue& b);
    Q_INVOKABLE QJSValue pixmap(const QString& path);
    Q_INVOKABLE QJSValue vec3(double x, double y, double z);
    Q_INVOKABLE QJSValue quat(double x, double y, double z, double w);
    Q_INVOKABLE void print(const QString& text);
    Q_INVOKABLE void collectGarbage();
    Q_INVOKABLE QJSValue className(const QJSValue& object);
    Q_INVOKABLE bool inherits(const QJSValue& object, const QString& name);
    Q_INVOKABLE bool isObject(const QJSValue& object);
    Q_INVOKABLE QString objectName(const QJSValue& object);
    Q_INVOKABLE void setObjectName(const QJSValue& object, const QString& name);
    // An error thrown by a function that a signal called.
    Q_INVOKABLE void reportError(const QJSValue& error);

private:
    Outcome outcomeOf(const QJSValue& boxed) const;

    QJSEngine* m_engine;
    QJSValue m_self;
    QJSValue m_execute;
    QJSValue m_functions;
    QJSValue m_bare;
    QJSValue m_invoke;
    QJSValue m_forget;
    QJSValue m_keep;
    bool m_touched = false;
};
