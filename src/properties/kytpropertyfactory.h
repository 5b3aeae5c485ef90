#pragma once

#include "base/kytclassfactory.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QString>

#include <type_traits>

// The base of the factories that make properties for scripts from the arguments their
// constructors take: the name and the two flags (can animate, user property), each converted,
// and for some classes a default value after them. Any other argument list gets a default
// property.
template <typename T>
class KyTPropertyFactory : public KyTClassFactory<T>
{
public:
    explicit KyTPropertyFactory(unsigned int legacyId)
        : KyTClassFactory<T>(legacyId)
    {
    }

    using KyTClassFactory<T>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override
    {
        QString name;
        bool canAnimate = false;
        bool isUserProperty = false;
        const qsizetype count = arguments.size();
        if ((count != 3 && (count != 4 || !takesValue()))
            || !readNameAndFlags(arguments, name, canAnimate, isUserProperty))
            return createInstance();
        return makeProperty(name, canAnimate, isUserProperty, count == 4 ? &arguments.at(3) : nullptr);
    }

protected:
    // Whether a fourth argument, the default value, may follow.
    virtual bool takesValue() const { return false; }
    // The property of the arguments read; value is the fourth argument, or null without one.
    virtual QObject* makeProperty(const QString& name, bool canAnimate, bool isUserProperty,
                                  const QJSValue* value) const
    {
        Q_UNUSED(value);
        // A class whose constructor wants a value too makes its own.
        if constexpr (std::is_constructible_v<T, const QString&, bool, bool>)
            return kyPropertyNew<T>(name, canAnimate, isUserProperty);
        else
            return KyTClassFactory<T>::createInstance();
    }

    // Reads the name and the two flags from the first three arguments; false when one of them
    // does not convert.
    static bool readNameAndFlags(const QJSValueList& arguments, QString& name, bool& canAnimate,
                                 bool& isUserProperty)
    {
        return arguments.size() >= 3 && KyClassFactory::argToString(arguments.at(0), name, true)
            && KyClassFactory::argToBool(arguments.at(1), canAnimate, true)
            && KyClassFactory::argToBool(arguments.at(2), isUserProperty, true);
    }
};
