// The plug-in library: its description, one factory for each class it brings, and the two entry
// points that the core's plug-in loader resolves by name.
#include "kypuppeteerelementdata.h"
#include "kypuppeteerfilter.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerpaneaction.h"
#include "kypuppeteerpose.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

#define KY_PUPPETEER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class KyPuppeteerPluginDescription : public KyPlugin
{
public:
    KyPuppeteerPluginDescription()
        : KyPlugin(QStringLiteral("Puppeteer"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x01050000);
    }
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
KyPuppeteerPluginDescription kyPuppeteerPlugin;
const KyGUID kyPuppeteerPaneId = KyGUID::fromString(QStringLiteral("89F86E80-ADA4-433a-97E4-0C349C8D3E34"));
const KyTPluginClassFactory<KyPuppeteerPane> kyPuppeteerPaneFactory(kyPuppeteerPaneId, kyPuppeteerPlugin);
const KyGUID kyPuppeteerPaneActionId = KyGUID::fromString(QStringLiteral("2CE6D0DA-9ACF-4322-A86D-C40D6C75C386"));
const KyTPluginClassFactory<KyPuppeteerPaneAction> kyPuppeteerPaneActionFactory(kyPuppeteerPaneActionId,
                                                                                 kyPuppeteerPlugin);
const KyGUID kyPuppeteerFilterId = KyGUID::fromString(QStringLiteral("EA89B7C3-9109-4c84-8F98-C9D48D50B90D"));
const KyTPluginClassFactory<KyPuppeteerFilter> kyPuppeteerFilterFactory(kyPuppeteerFilterId, kyPuppeteerPlugin);
// The stored classes keep the identifiers that scene files know them by.
const KyTPluginClassFactory<KyPuppeteerElementData> kyPuppeteerElementDataFactory(KyGUID::fromLegacyClassID(0x10000014),
                                                                                  kyPuppeteerPlugin);
const KyTPluginClassFactory<KyPuppeteerLayer> kyPuppeteerLayerFactory(KyGUID::fromLegacyClassID(0x10000015),
                                                                      kyPuppeteerPlugin);
const KyTPluginClassFactory<KyPuppeteerPose> kyPuppeteerPoseFactory(KyGUID::fromLegacyClassID(0x10000016),
                                                                    kyPuppeteerPlugin);
const KyTPluginClassFactory<KyPuppeteerNodeData> kyPuppeteerNodeDataFactory(KyGUID::fromLegacyClassID(0x10000017),
                                                                            kyPuppeteerPlugin);

} // namespace

KY_PUPPETEER_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_PUPPETEER_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyPuppeteerPlugin;
}
