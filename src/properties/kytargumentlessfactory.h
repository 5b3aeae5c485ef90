#pragma once

#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"

#include <QtCore/QObject>

// A built-in factory whose objects take nothing from a script: every argument list gets what
// createInstance() makes. Constructing one registers it in the core factory list.
template <typename T>
class KyTArgumentlessFactory : public KyClassFactory
{
public:
    explicit KyTArgumentlessFactory(const KyGUID& classId)
        : KyClassFactory(&T::staticMetaObject, classId)
    {
        KyCoreFactories::addClassFactory(this);
    }

    using KyClassFactory::createInstance;
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};
