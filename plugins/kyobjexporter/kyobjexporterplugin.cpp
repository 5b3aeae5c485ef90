// The plug-in library: its description, the exporter's factory, and the two entry points that
// the core's plug-in loader resolves by name.
#include "kyobjexporter.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

// C linkage keeps the two names unmangled, so a lookup by plain name finds them. Default
// visibility exports them even if the library is built with hidden symbols.
#define KY_OBJ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class KyObjExporterPluginDescription : public KyPlugin
{
public:
    KyObjExporterPluginDescription()
        : KyPlugin(QStringLiteral("Wavefront OBJ Exporter"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x01030008);
        setDescription(QStringLiteral(
            "This plugin provides the ability to export to ascii Wavefront Object (.obj) format. Options are "
            "provided for adjusting scale, including invisible nodes, swapping the orientation of the Y and Z "
            "axes (to compenstate for applications that assume the +Z axis is up), and writing (or not) "
            "group/normal/UV/material/material library statements. Vertex statements are always written. In "
            "the material library file (.mtl), material definitions are only written for the "
            "KyDefaultMaterial type. Map paths are written as relative when the option to collect maps is "
            "checked, otherwise they are written as absolute paths."));
    }
};

// The exporter cannot be made by a script with arguments.
class KyObjExporterFactory : public KyTPluginClassFactory<KyObjExporter>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

// The factory's constructor takes the id and the description. Objects of one source file are
// constructed in the order they are defined, so these three must keep this order.
KyObjExporterPluginDescription kyObjExporterPlugin;
const KyGUID kyObjExporterId = KyGUID::fromString(QStringLiteral("3EADA125-B202-4dff-AD5B-0B1CE09C14E1"));
const KyObjExporterFactory kyObjExporterFactory(kyObjExporterId, kyObjExporterPlugin);

} // namespace

// The number is compiled in, so it tells which SDK headers the library was built with, not which
// core is running.
KY_OBJ_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

// Hands out the address of a static object. The library keeps ownership: the caller must not
// delete it, and the pointer is good only while the library stays loaded.
KY_OBJ_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyObjExporterPlugin;
}
