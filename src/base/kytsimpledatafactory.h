#pragma once

#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"

#include <QtCore/QString>

#include <new>

// Makes the simple data items that hold a settings list. A script passes the item's name as text
// and, optionally, the persistent flag as a boolean; neither is converted from another type. The
// native file reader makes an unnamed persistent item, which the file then names and fills.
template <class T>
class KyTSimpleDataFactory : public KyClassFactory
{
public:
    explicit KyTSimpleDataFactory(const KyGUID& classId)
        : KyClassFactory(&T::staticMetaObject, classId)
    {
        KyCoreFactories::addClassFactory(this);
    }

    QObject* createInstance() const override { return new (std::nothrow) T(nullptr, true); }

    QObject* createInstance(const QJSValueList& arguments) const override
    {
        if (arguments.size() < 1 || arguments.size() > 2)
            return nullptr;
        QString name;
        bool persistent = false;
        if (!argToString(arguments.at(0), name, false))
            return nullptr;
        if (arguments.size() == 2 && !argToBool(arguments.at(1), persistent, false))
            return nullptr;
        return new (std::nothrow) T(name.toUtf8().constData(), persistent);
    }
};
