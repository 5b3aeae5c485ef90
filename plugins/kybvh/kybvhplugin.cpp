// The plug-in library: its description, the importer's and the exporter's factories, and the two
// entry points that the core's plug-in loader resolves by name.
#include "cbvhin.h"
#include "cbvhout.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

#define KY_BVH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CBvhPluginDescription : public KyPlugin
{
public:
    CBvhPluginDescription()
        : KyPlugin(QStringLiteral("BioVision (BVH) Importer/Exporter"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x01030100);
        setDescription(QStringLiteral(
            "This plugin provides the ability to import/export BioVision Motion Capture (BVH) formatted files."));
    }
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
CBvhPluginDescription bvhPlugin;
const KyGUID bvhInId = KyGUID::fromLegacyClassID(0x10000006);
const KyTPluginClassFactory<CBvhIn> bvhInFactory(bvhInId, bvhPlugin);
const KyGUID bvhOutId = KyGUID::fromLegacyClassID(0x10000007);
const KyTPluginClassFactory<CBvhOut> bvhOutFactory(bvhOutId, bvhPlugin);

} // namespace

KY_BVH_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_BVH_EXPORT KyPlugin* getPluginDefinition()
{
    return &bvhPlugin;
}
