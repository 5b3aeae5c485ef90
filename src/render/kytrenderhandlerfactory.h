#pragma once

#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"

// The factory of a render handler, which scripts alone make: a handler needs its size, start
// time and file name at least, so the file reader's call without arguments gets no object.
template <class Handler>
class KyTRenderHandlerFactory : public KyClassFactory
{
public:
    explicit KyTRenderHandlerFactory(unsigned int legacyId)
        : KyClassFactory(&Handler::staticMetaObject, KyGUID::fromLegacyClassID(legacyId))
    {
        KyCoreFactories::addClassFactory(this);
    }

    using KyClassFactory::createInstance;
    QObject* createInstance() const override { return nullptr; }
};
