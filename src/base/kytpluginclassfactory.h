#pragma once

#include "base/kytclassfactory.h"

// The factory of a plug-in class that only the core makes: without arguments it makes the class,
// and a script's call with an argument list gets nothing.
template <typename T>
class KyTPluginClassFactory : public KyTClassFactory<T>
{
public:
    using KyTClassFactory<T>::KyTClassFactory;
    using KyTClassFactory<T>::createInstance;
    QObject* createInstance(const QJSValueList&) const override { return nullptr; }
};
