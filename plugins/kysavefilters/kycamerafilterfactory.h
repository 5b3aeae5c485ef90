/*
 * Lets the plug-in make camera preset filters, with constructors taken from the template.
 */
#pragma once

#include "kycamerafilter.h"

#include "base/kytpluginclassfactory.h"

class KyCameraFilterFactory : public KyTPluginClassFactory<KyCameraFilter>
{
public:
    using KyTPluginClassFactory<KyCameraFilter>::KyTPluginClassFactory;
};
