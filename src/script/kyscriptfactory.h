#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/QJSValue>

#include <memory>

class QJSEngine;

// The base of the object factories through which scripts make objects with `new`: each
// registered script name becomes a constructor in the interpreter's global object, carrying the
// enumerations of its class, that hands the call's arguments to make(). What make() gives is the
// script's (no holder in C++ keeps it) and carries its class's enumerations too. No object, for
// arguments the class does not take, makes the `new` a TypeError naming the class and logs
// nothing of the factory's own; a thrown "Out of Memory" becomes an error of the script.
class KYCORE_EXPORT KyScriptFactory : public QObject
{
    Q_OBJECT
public:
    ~KyScriptFactory() override;

    // The script names in the order they were registered.
    QStringList registeredNames() const;
    // The class a script name stands for.
    QString classNameOf(const QString& scriptName) const;

    // Called by the installed constructors with the script name.
    Q_INVOKABLE QJSValue create(const QString& scriptName, const QJSValue& arguments);

protected:
    // The factory belongs to the interpreter.
    explicit KyScriptFactory(QJSEngine* interpreter);

    // Installs the constructor of scriptName, which make() is called with as className; meta
    // gives the enumerations.
    void registerClass(const QString& scriptName, const QString& className, const QMetaObject* meta);
    // A new object, or none for arguments the class does not take.
    virtual QObject* make(const QString& className, const QJSValueList& arguments) = 0;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
