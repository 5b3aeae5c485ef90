#pragma once

#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyplugin.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <new>

// The factory of a class that can be made without arguments. Constructing one registers it in the
// core factory list, so a static instance is all a class needs to become creatable. A plug-in's
// factories register with the plug-in instead: the loader adds them to the core list only once the
// library has passed its checks.
template <typename T>
class KyTClassFactory : public KyClassFactory
{
public:
    explicit KyTClassFactory(unsigned int legacyId)
        : KyTClassFactory(KyGUID::fromLegacyClassID(legacyId))
    {
    }
    explicit KyTClassFactory(const KyGUID& classId)
        : KyClassFactory(&T::staticMetaObject, classId)
    {
        KyCoreFactories::addClassFactory(this);
    }

    KyTClassFactory(unsigned int legacyId, KyPlugin& plugin)
        : KyTClassFactory(KyGUID::fromLegacyClassID(legacyId), plugin)
    {
    }
    KyTClassFactory(const KyGUID& classId, KyPlugin& plugin)
        : KyClassFactory(&T::staticMetaObject, classId)
    {
        plugin.addClassFactory(this);
    }

    QObject* createInstance() const override
    {
        T* object = new (std::nothrow) T;
        if (!object)
            throw QString(QStringLiteral("Out of Memory"));
        return object;
    }

    // Serves both forms through the virtual createInstance(), so a subclass that changes only
    // that one changes both.
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};
