// The plug-in library: its description, one factory for each class it brings, and the two entry
// points that the core's plug-in loader resolves by name.
#include "posivex.h"
#include "posivexdrawstyle.h"
#include "posivexpaneaction.h"
#include "posivexpinaction.h"
#include "posivexunpinaction.h"

#include "actions/kyhelplinks.h"
#include "base/kyapp.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

#define KY_POSIVEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A link while the address is known; plain text otherwise, so that nothing leads nowhere.
QString kyPosivexLink(const QString& address, const QString& label)
{
    return address.isEmpty() ? label : QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), label);
}

class KyPosivexPluginDescription : public KyPlugin
{
public:
    KyPosivexPluginDescription()
        : KyPlugin(QStringLiteral("Posivex"), QString(), QString(), 0)
    {
        const QString documentation = kyApp ? kyApp->getDocumentationPath() : QString();
        setDescription(kyPosivexLink(KyHelpLinks::webPageAddress(QStringLiteral("/plugins/posivex")),
                                     QStringLiteral("Product Page"))
                       + QStringLiteral("<br>")
                       + kyPosivexLink(QStringLiteral("%1/KinetropeREADME.htm").arg(documentation),
                                       QStringLiteral("Product ReadMe")));
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x02000000);
    }
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
KyPosivexPluginDescription kyPosivexPlugin;
const KyGUID kyPosivexPaneId = KyGUID::fromString(QStringLiteral("A88B36C5-EE72-4634-818B-B3CABF75308F"));
const KyTPluginClassFactory<Posivex> kyPosivexPaneFactory(kyPosivexPaneId, kyPosivexPlugin);
const KyGUID kyPosivexPaneActionId = KyGUID::fromString(QStringLiteral("A04487CA-560E-4fa7-94BC-E06A4CAEB722"));
const KyTPluginClassFactory<PosivexPaneAction> kyPosivexPaneActionFactory(kyPosivexPaneActionId, kyPosivexPlugin);
const KyGUID kyPosivexPinActionId = KyGUID::fromString(QStringLiteral("3AF0CAEA-65B8-415e-80D3-736C632D4DC9"));
const KyTPluginClassFactory<PosivexPinAction> kyPosivexPinActionFactory(kyPosivexPinActionId, kyPosivexPlugin);
const KyGUID kyPosivexUnPinActionId = KyGUID::fromString(QStringLiteral("38E6FE50-E5BE-44ce-A440-9033C3A0BC9B"));
const KyTPluginClassFactory<PosivexUnPinAction> kyPosivexUnPinActionFactory(kyPosivexUnPinActionId, kyPosivexPlugin);
const KyGUID kyPosivexDrawStyleId = KyGUID::fromString(QStringLiteral("A1DF90F5-1551-4135-9062-D055B496753C"));
const KyTPluginClassFactory<PosivexDrawStyle> kyPosivexDrawStyleFactory(kyPosivexDrawStyleId, kyPosivexPlugin);

} // namespace

KY_POSIVEX_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_POSIVEX_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyPosivexPlugin;
}
