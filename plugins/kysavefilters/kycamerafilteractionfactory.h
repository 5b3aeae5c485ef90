/*
 * Lets the plug-in make camera preset actions, with constructors taken from the template.
 */
#pragma once

#include "kycamerafilteraction.h"

#include "base/kytpluginclassfactory.h"

class KyCameraFilterActionFactory : public KyTPluginClassFactory<KyCameraFilterAction>
{
public:
    using KyTPluginClassFactory<KyCameraFilterAction>::KyTPluginClassFactory;
};
