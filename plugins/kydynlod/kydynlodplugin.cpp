// The plug-in library: its description, the factories of the action and of the handler that files
// name, and the two entry points that the core's plug-in loader resolves by name.
#include "kydynlodaction.h"
#include "kydynlodhandler.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

#define KY_DYNLOD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class KyDynLodPluginDescription : public KyPlugin
{
public:
    KyDynLodPluginDescription()
        : KyPlugin(QStringLiteral("Dynamic LOD"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x00060101);
        setDescription(QStringLiteral("Provides Mesh LOD (Level of Detail) options with user defined Dynamic Settings."));
    }
};

KyDynLodPluginDescription kyDynLodPlugin;
const KyGUID kyDynLodActionId = KyGUID::fromString(QStringLiteral("6DB1D4AA-8E46-47b6-98DF-E95F6BCF62FF"));
const KyTPluginClassFactory<KyDynLodAction> kyDynLodActionFactory(kyDynLodActionId, kyDynLodPlugin);
const KyGUID kyDynLodHandlerId = KyGUID::fromString(QStringLiteral("11215869-29F8-4e77-8EF5-2A12EAE449DB"));
const KyTPluginClassFactory<KyDynLodHandler> kyDynLodHandlerFactory(kyDynLodHandlerId, kyDynLodPlugin);

} // namespace

KY_DYNLOD_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_DYNLOD_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyDynLodPlugin;
}
