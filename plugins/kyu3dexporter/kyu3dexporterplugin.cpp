// The plug-in library: its description, the exporter's factory, and the two entry points that
// the core's plug-in loader resolves by name.
#include "kyu3dexporter.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

#define KY_U3D_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class KyU3DPluginDescription : public KyPlugin
{
public:
    KyU3DPluginDescription()
        : KyPlugin(QStringLiteral("U3D Exporter"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x00010000);
        setDescription(QStringLiteral("Provides the ability to export to the U3D format"));
    }
};

// The exporter has no meta-object of its own, so its factory carries the exporter base's and the
// core hands it to the export manager by that. A script's call with arguments gets nothing.
KyU3DPluginDescription kyU3DPlugin;
const KyGUID kyU3DExporterId = KyGUID::fromString(QStringLiteral("3915FA51-E6A4-4da0-9267-D0B6502E5FC3"));
const KyTPluginClassFactory<KyU3DExporter> kyU3DExporterFactory(kyU3DExporterId, kyU3DPlugin);

} // namespace

KY_U3D_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_U3D_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyU3DPlugin;
}
