// A plug-in library for the application's tests: it only describes itself.
#include "base/kyplugin.h"

namespace {

class KyAppTestPluginDescription : public KyPlugin
{
public:
    KyAppTestPluginDescription() : KyPlugin(QStringLiteral("Update Test"), QString(), QString(), 0)
    {
        setVersion(0x01030001);
        setDescription(QStringLiteral("Update Test Plugin"));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

extern "C" __attribute__((visibility("default"))) KyPlugin* getPluginDefinition()
{
    static KyAppTestPluginDescription description;
    return &description;
}
