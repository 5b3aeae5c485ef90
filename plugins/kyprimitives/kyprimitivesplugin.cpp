// The plug-in library: its description, the action's factory, and the two entry points that the
// core's plug-in loader resolves by name.
#include "kyprimitiveaction.h"

#include "actions/kyhelplinks.h"
#include "base/kyapp.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

// extern "C" keeps both names unmangled, so that a lookup by plain name finds them, and the
// visibility attribute exports them even from a library built with hidden symbols.
#define KY_PRIMITIVES_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class KyPrimitivesPluginDescription : public KyPlugin
{
public:
    KyPrimitivesPluginDescription()
        : KyPlugin(QStringLiteral("Shapewell"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(16973825);
        // Runs while the library's statics are set up; without a kyApp the path stays empty
        // instead of going through a null pointer.
        const QString documentation = kyApp ? kyApp->getDocumentationPath() : QString();
        setDescription(KyHelpLinks::linkOrLabel(KyHelpLinks::webPageAddress(QStringLiteral("/plugins/shapewell")),
                                                QStringLiteral("Product Page"))
                       + QStringLiteral("<br>")
                       + KyHelpLinks::linkOrLabel(QStringLiteral("%1/ShapewellREADME.htm").arg(documentation),
                                                  QStringLiteral("Product ReadMe"))
                       + QStringLiteral("<br><br>This plugin provides the ability to create new primitive objects. The "
                                        "creatable types include cubes, cylinders, cones, spheres, torus and planes."));
    }
};

// These three must stay in this order: statics of one source file are built from top to bottom,
// and the factory takes both the id and the description.
KyPrimitivesPluginDescription kyPrimitivesPlugin;
const KyGUID kyPrimitiveActionId = KyGUID::fromString(QStringLiteral("3DF66B38-05EF-42d4-B660-3ADD905ACD4F"));
const KyTPluginClassFactory<KyPrimitiveAction> kyPrimitiveActionFactory(kyPrimitiveActionId, kyPrimitivesPlugin);

} // namespace

KY_PRIMITIVES_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

// Hands out the address of a static object. The library keeps ownership, so the caller must not
// delete it, and the pointer is good only while the library stays loaded.
KY_PRIMITIVES_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyPrimitivesPlugin;
}
