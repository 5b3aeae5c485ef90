#pragma once

#include "kyshaderlight.h"

#include "base/kytclassfactory.h"

// A text, and optionally a plain value for the light type, define the light; any other arguments
// make a default light.
class KyShaderLightFactory : public KyTClassFactory<KyShaderLight>
{
public:
    using KyTClassFactory<KyShaderLight>::KyTClassFactory;
    using KyTClassFactory<KyShaderLight>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
