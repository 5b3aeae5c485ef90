#pragma once

#include "kyrslshader.h"

#include "base/kytclassfactory.h"

// Scripts make a shader only without arguments.
class KyRSLShaderFactory : public KyTClassFactory<KyRSLShader>
{
public:
    using KyTClassFactory<KyRSLShader>::KyTClassFactory;
    using KyTClassFactory<KyRSLShader>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
