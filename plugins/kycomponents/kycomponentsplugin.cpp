// The plug-in library: its description, one factory for each class it brings, and the two entry
// points that the core's plug-in loader resolves by name.
#include "kypropertiespane.h"
#include "kypropertiespaneaction.h"
#include "kyshowhiddenpropaction.h"
#include "kytoolpane.h"
#include "kytoolpaneaction.h"
#include "kyuvview.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

// C linkage keeps the function names unmangled, so they can be looked up as plain text, and
// default visibility keeps them exported even when the library is built with hidden symbols.
#define KY_COMPONENTS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Fills in the name, author, version and description of the plug-in when it is constructed; the
// factories below are then handed this one object.
class KyComponentsPluginDescription : public KyPlugin
{
public:
    KyComponentsPluginDescription()
        : KyPlugin(QStringLiteral("Interface Components"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x01030001);
        setDescription(QStringLiteral("This plugin provides the Tool tab, along with other interface components, for "
                                      "providing options to viewport tools."));
    }
};

// No class of the plug-in can be made by a script with arguments.
class KyToolPaneFactory : public KyTPluginClassFactory<KyToolPane>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

// Like the other factories here, it adds nothing but the inherited constructors; all behaviour
// comes from the template.
class KyToolPaneActionFactory : public KyTPluginClassFactory<KyToolPaneAction>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

class KyPropertiesPaneFactory : public KyTPluginClassFactory<KyPropertiesPane>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

class KyPropertiesPaneActionFactory : public KyTPluginClassFactory<KyPropertiesPaneAction>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

class KyShowHiddenPropActionFactory : public KyTPluginClassFactory<KyShowHiddenPropAction>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

class KyUVViewFactory : public KyTPluginClassFactory<KyUVView>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
KyComponentsPluginDescription kyComponentsPlugin;
// The identifier has to stand above its factory: objects in one source are constructed from top to
// bottom, and a factory placed first would be given a KyGUID that is not yet constructed.
const KyGUID kyToolPaneId = KyGUID::fromString(QStringLiteral("56C51F21-B8D3-4895-9E00-6C8975018A22"));
// No other code names the factory objects. They exist for what their constructors do, so removing
// one that looks unused takes its class out of the plug-in.
const KyToolPaneFactory kyToolPaneFactory(kyToolPaneId, kyComponentsPlugin);
const KyGUID kyToolPaneActionId = KyGUID::fromString(QStringLiteral("255648F4-B646-4dec-B18C-A5FDB71B8C61"));
const KyToolPaneActionFactory kyToolPaneActionFactory(kyToolPaneActionId, kyComponentsPlugin);
const KyGUID kyPropertiesPaneId = KyGUID::fromString(QStringLiteral("48B0C8BC-C2BB-4dcd-9D1F-C9B00FCB3198"));
const KyPropertiesPaneFactory kyPropertiesPaneFactory(kyPropertiesPaneId, kyComponentsPlugin);
const KyGUID kyPropertiesPaneActionId =
    KyGUID::fromString(QStringLiteral("BBC2D2EB-CA2F-45d2-B7F2-CA06A7ECE1BD"));
const KyPropertiesPaneActionFactory kyPropertiesPaneActionFactory(kyPropertiesPaneActionId, kyComponentsPlugin);
const KyGUID kyShowHiddenPropActionId =
    KyGUID::fromString(QStringLiteral("3239CB73-3DF6-4051-B2E3-FEA43957DC4A"));
const KyShowHiddenPropActionFactory kyShowHiddenPropActionFactory(kyShowHiddenPropActionId, kyComponentsPlugin);
const KyGUID kyUVViewId = KyGUID::fromString(QStringLiteral("FF850F0D-617B-4717-93BF-7CF68542C829"));
// Destruction runs in reverse order, so the factories are gone before the description they were
// given.
const KyUVViewFactory kyUVViewFactory(kyUVViewId, kyComponentsPlugin);

} // namespace

// The macro is fixed at compile time, so this reports the SDK version the library was built with,
// not that of the running application.
KY_COMPONENTS_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

// Hands out the address of a static object: it stays valid while the library is loaded, and the
// caller must not delete it.
KY_COMPONENTS_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyComponentsPlugin;
}
