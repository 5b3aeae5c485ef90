// The plug-in library: its description, one factory for each class it brings, and the two entry
// points that the core's plug-in loader resolves by name.
#include "kypuppeteerpaneaction.h"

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

class KyPuppeteerPaneActionFactory : public KyTPluginClassFactory<KyPuppeteerPaneAction>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
KyPuppeteerPluginDescription kyPuppeteerPlugin;
const KyGUID kyPuppeteerPaneActionId = KyGUID::fromString(QStringLiteral("2CE6D0DA-9ACF-4322-A86D-C40D6C75C386"));
const KyPuppeteerPaneActionFactory kyPuppeteerPaneActionFactory(kyPuppeteerPaneActionId, kyPuppeteerPlugin);

} // namespace

KY_PUPPETEER_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_PUPPETEER_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyPuppeteerPlugin;
}
