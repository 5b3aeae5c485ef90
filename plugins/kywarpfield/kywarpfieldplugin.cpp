// The plug-in library: its description, one factory for each of its classes, and the two entry
// points that the core's plug-in loader resolves by name.
#include "kynewwarpfielderaction.h"
#include "kywarpfieldfilter.h"
#include "kywarpfieldfilteraction.h"
#include "kywarpfieldpane.h"
#include "kywarpfieldpaneaction.h"

#include "actions/kyhelplinks.h"
#include "base/kyapp.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

// The loader looks the entry points up by name, so C linkage keeps the names unmangled, and
// default visibility exports them even if the library is built with hidden symbols.
#define KY_WARPFIELD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class KyWarpFieldPluginDescription : public KyPlugin
{
public:
    // Runs while the library's static objects are constructed, so the texts are put together once,
    // at load time, and do not follow later changes of the documentation path.
    KyWarpFieldPluginDescription()
        : KyPlugin(QStringLiteral("Warpfield Tool"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(16973829);
        const QString productPage = KyHelpLinks::linkOrLabel(
            KyHelpLinks::webPageAddress(QStringLiteral("/redirects/warpfield.php")), QStringLiteral("Product Page"));
        // Without an application object the path is empty, and the link below becomes
        // "/WarpfieldREADME.htm".
        const QString documentation = kyApp ? kyApp->getDocumentationPath() : QString();
        setDescription(productPage + QStringLiteral("<br>")
                       + QStringLiteral("<a href='%1/WarpfieldREADME.htm'>Product ReadMe</a>").arg(documentation));
    }
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
KyWarpFieldPluginDescription kyWarpFieldPlugin;
// Each identifier stands before the factory that takes it. C++ fixes this order only inside one
// source file, so moving a factory or the description to another file would lose it.
const KyGUID kyWarpFieldPaneId = KyGUID::fromString(QStringLiteral("70C6E60D-A9C2-4a75-BC76-5F5CF68E54DE"));
const KyTPluginClassFactory<KyWarpFieldPane> kyWarpFieldPaneFactory(kyWarpFieldPaneId, kyWarpFieldPlugin);
const KyGUID kyWarpFieldPaneActionId = KyGUID::fromString(QStringLiteral("51C0BFF8-A7D0-4e28-AEBB-2D117A8DD99E"));
const KyTPluginClassFactory<KyWarpFieldPaneAction> kyWarpFieldPaneActionFactory(kyWarpFieldPaneActionId,
                                                                                kyWarpFieldPlugin);
const KyGUID kyWarpFieldFilterId = KyGUID::fromString(QStringLiteral("F8C00D7A-CDAC-48c6-ACEC-DDE0919D1BBB"));
const KyTPluginClassFactory<KyWarpFieldFilter> kyWarpFieldFilterFactory(kyWarpFieldFilterId, kyWarpFieldPlugin);
const KyGUID kyNewWarpFielderActionId = KyGUID::fromString(QStringLiteral("1AD78F14-62A2-4078-911F-F2DA5273970F"));
const KyTPluginClassFactory<KyNewWarpFielderAction> kyNewWarpFielderActionFactory(kyNewWarpFielderActionId,
                                                                                  kyWarpFieldPlugin);
const KyGUID kyWarpFieldFilterActionId = KyGUID::fromString(QStringLiteral("0982ABE9-6931-4fa8-B350-C946288E96D7"));
const KyTPluginClassFactory<KyWarpFieldFilterAction> kyWarpFieldFilterActionFactory(kyWarpFieldFilterActionId,
                                                                                    kyWarpFieldPlugin);

} // namespace

KY_WARPFIELD_EXPORT int getSDKVersion()
{
    // The constant is compiled in, so the answer is the SDK version this library was built with,
    // not that of the running program.
    return KY_PLUGIN_SDK_VERSION;
}

KY_WARPFIELD_EXPORT KyPlugin* getPluginDefinition()
{
    // The description is a static object of this library: the caller must not delete it, and the
    // pointer holds only while the library stays loaded.
    return &kyWarpFieldPlugin;
}
