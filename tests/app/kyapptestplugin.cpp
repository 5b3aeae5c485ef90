// A plug-in library for the application's tests: it only describes itself.
#include "base/kyplugin.h"

namespace {

// One source serves for two plug-ins: KY_APP_TEST_PLUGIN_SECOND chooses which name, version and
// description are compiled in.
class KyAppTestPluginDescription : public KyPlugin
{
public:
#ifdef KY_APP_TEST_PLUGIN_SECOND
    KyAppTestPluginDescription() : KyPlugin(QStringLiteral("Update Test Two"), QString(), QString(), 0)
    {
        setVersion(0x02000003);
        setDescription(QStringLiteral("Another Update Test Plugin"));
    }
#else
    KyAppTestPluginDescription() : KyPlugin(QStringLiteral("Update Test"), QString(), QString(), 0)
    {
        setVersion(0x01030001);
        setDescription(QStringLiteral("Update Test Plugin"));
    }
#endif
};

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, so it can be looked up by
// name in the library.
extern "C" __attribute__((visibility("default"))) int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

extern "C" __attribute__((visibility("default"))) KyPlugin* getPluginDefinition()
{
    // Every call returns this same object; the library owns it, so callers must not delete it.
    static KyAppTestPluginDescription description;
    return &description;
}
