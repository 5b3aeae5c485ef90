/*
 * Lets the plugin factory template make KyMaterialsFilterAction objects, using the template's own
 * constructors.
 */
#pragma once

#include "kymaterialsfilteraction.h"

#include "base/kytpluginclassfactory.h"

class KyMaterialsFilterActionFactory : public KyTPluginClassFactory<KyMaterialsFilterAction>
{
public:
    using KyTPluginClassFactory<KyMaterialsFilterAction>::KyTPluginClassFactory;
};
