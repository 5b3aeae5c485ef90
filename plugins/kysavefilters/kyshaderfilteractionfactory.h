/*
 * Lets the plugin system make the shader preset action, with the template's own constructors.
 */
#pragma once

#include "kyshaderfilteraction.h"

#include "base/kytpluginclassfactory.h"

class KyShaderFilterActionFactory : public KyTPluginClassFactory<KyShaderFilterAction>
{
public:
    using KyTPluginClassFactory<KyShaderFilterAction>::KyTPluginClassFactory;
};
