/*
 * Lets the plugin factory template make KyMaterialsFilter objects, using the template's own
 * constructors.
 */
#pragma once

#include "kymaterialsfilter.h"

#include "base/kytpluginclassfactory.h"

class KyMaterialsFilterFactory : public KyTPluginClassFactory<KyMaterialsFilter>
{
public:
    using KyTPluginClassFactory<KyMaterialsFilter>::KyTPluginClassFactory;
};
