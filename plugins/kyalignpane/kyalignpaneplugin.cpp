// The plug-in library: its description, one factory for each class it brings, and the two entry
// points that the core's plug-in loader resolves by name.
#include "kyalignaction.h"
#include "kyalignpane.h"
#include "kyalignpaneaction.h"
#include "kyapresetaction.h"

#include "actions/kyhelplinks.h"
#include "base/kyapp.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

#define KY_ALIGNPANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class KyAlignPanePluginDescription : public KyPlugin
{
public:
    KyAlignPanePluginDescription()
        : KyPlugin(QStringLiteral("Ordonne"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(16973825);
        const QString documentation = kyApp ? kyApp->getDocumentationPath() : QString();
        setDescription(KyHelpLinks::linkOrLabel(KyHelpLinks::webPageAddress(QStringLiteral("/plugins/ordonne")),
                                                QStringLiteral("Product Page"))
                       + QStringLiteral("<br>")
                       + KyHelpLinks::linkOrLabel(QStringLiteral("%1/OrdonnelREADME.htm").arg(documentation),
                                                  QStringLiteral("Product ReadMe")));
    }
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
KyAlignPanePluginDescription kyAlignPanePlugin;
const KyGUID kyAlignPaneId = KyGUID::fromString(QStringLiteral("1053F4A6-2413-4c34-BF1D-813D1A6AC986"));
const KyTPluginClassFactory<KyAlignPane> kyAlignPaneFactory(kyAlignPaneId, kyAlignPanePlugin);
const KyGUID kyAlignPaneActionId = KyGUID::fromString(QStringLiteral("F64A315A-B2FB-4ad7-8FA2-EC5BC01B84E3"));
const KyTPluginClassFactory<KyAlignPaneAction> kyAlignPaneActionFactory(kyAlignPaneActionId, kyAlignPanePlugin);
const KyGUID kyAlignActionId = KyGUID::fromString(QStringLiteral("78742CE4-98C4-4bb4-BD3A-A85A45D6DB3D"));
const KyTPluginClassFactory<KyAlignAction> kyAlignActionFactory(kyAlignActionId, kyAlignPanePlugin);
const KyGUID kyAPResetActionId = KyGUID::fromString(QStringLiteral("21855A89-80A2-409c-AA66-1C13DEFC776C"));
const KyTPluginClassFactory<KyAPResetAction> kyAPResetActionFactory(kyAPResetActionId, kyAlignPanePlugin);

} // namespace

KY_ALIGNPANE_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_ALIGNPANE_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyAlignPanePlugin;
}
