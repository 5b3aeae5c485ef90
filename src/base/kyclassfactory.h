#pragma once

#include "base/kycoreexport.h"
#include "base/kyguid.h"

#include <QtQml/QJSValue>

class QColor;
class QMetaObject;
class QObject;
class QSize;
class QString;

// Makes the objects of one class without naming the class in code: for the native file reader (by
// identifier), for scripts (by class name, with or without arguments) and for the managers that
// plug-in classes are routed to. Factories are static objects that live until the process ends.
class KYCORE_EXPORT KyClassFactory
{
public:
    KyClassFactory(const QMetaObject* metaObject, const KyGUID& classId);
    virtual ~KyClassFactory();
    KyClassFactory(const KyClassFactory&) = delete;
    KyClassFactory& operator=(const KyClassFactory&) = delete;

    virtual QObject* createInstance() const = 0;
    // Arguments as a script passed them; an object argument is a value holding a QObject, any
    // other value is read as a variant.
    virtual QObject* createInstance(const QJSValueList& arguments) const = 0;

    const QMetaObject* metaObject() const { return m_metaObject; }
    const char* className() const;
    // Whether the class is or derives from the named class, by its meta-object chain.
    bool inherits(const char* className) const;
    KyGUID classID() const { return m_classId; }

protected:
    // Each writes value and returns true only when the argument was taken. With convert false the
    // argument's type must be exactly the one demanded; with convert true it must convert.
    static bool argToBool(const QJSValue& arg, bool& value, bool convert);
    static bool argToInt(const QJSValue& arg, int& value, bool convert);
    static bool argToDouble(const QJSValue& arg, double& value, bool convert);
    static bool argToString(const QJSValue& arg, QString& value, bool convert);
    static bool argToColor(const QJSValue& arg, QColor& value, bool convert);
    static bool argToSize(const QJSValue& arg, QSize& value, bool convert);
    // A null object is taken for any class; a null className takes any object.
    static bool argToObject(const QJSValue& arg, QObject** object, const char* className);

private:
    const QMetaObject* m_metaObject;
    KyGUID m_classId;
};
