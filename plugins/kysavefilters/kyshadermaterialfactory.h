#pragma once

#include "kyshadermaterial.h"

#include "base/kytclassfactory.h"

// One text argument names the definition script; any other arguments make a default material.
class KyShaderMaterialFactory : public KyTClassFactory<KyShaderMaterial>
{
public:
    using KyTClassFactory<KyShaderMaterial>::KyTClassFactory;
    using KyTClassFactory<KyShaderMaterial>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
