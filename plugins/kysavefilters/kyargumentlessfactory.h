#pragma once

#include "base/kytclassfactory.h"

// The factory of a class that is made without arguments only: a script that passes any gets no
// object.
template <class T>
class KyArgumentlessFactory : public KyTClassFactory<T>
{
public:
    using KyTClassFactory<T>::KyTClassFactory;
    using KyTClassFactory<T>::createInstance;
    QObject* createInstance(const QJSValueList&) const override { return nullptr; }
};
