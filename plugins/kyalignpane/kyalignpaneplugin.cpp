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

// A link while the address is known; plain text otherwise, so that nothing leads nowhere.
QString kyAlignPaneLink(const QString& address, const QString& label)
{
    return address.isEmpty() ? label : QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), label);
}

class KyAlignPanePluginDescription : public KyPlugin
{
public:
    KyAlignPanePluginDescription()
        : KyPlugin(QStringLiteral("Ordonne"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(16973825);
        const QString documentation = kyApp ? kyApp->getDocumentationPath() : QString();
        setDescription(kyAlignPaneLink(KyHelpLinks::webPageAddress(QStringLiteral("/plugins/ordonne")),
                                       QStringLiteral("Product Page"))
                       + QStringLiteral("<br>")
                       + kyAlignPaneLink(QStringLiteral("%1/OrdonnelREADME.htm").arg(documentation),
                                         QStringLiteral("Product ReadMe")));
    }
};

// No class of the plug-in can be made by a script with arguments.
class KyAlignPaneFactory : public KyTPluginClassFactory<KyAlignPane>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

class KyAlignPaneActionFactory : public KyTPluginClassFactory<KyAlignPaneAction>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

class KyAlignActionFactory : public KyTPluginClassFactory<KyAlignAction>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

class KyAPResetActionFactory : public KyTPluginClassFactory<KyAPResetAction>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
KyAlignPanePluginDescription kyAlignPanePlugin;
const KyGUID kyAlignPaneId = KyGUID::fromString(QStringLiteral("1053F4A6-2413-4c34-BF1D-813D1A6AC986"));
const KyAlignPaneFactory kyAlignPaneFactory(kyAlignPaneId, kyAlignPanePlugin);
const KyGUID kyAlignPaneActionId = KyGUID::fromString(QStringLiteral("F64A315A-B2FB-4ad7-8FA2-EC5BC01B84E3"));
const KyAlignPaneActionFactory kyAlignPaneActionFactory(kyAlignPaneActionId, kyAlignPanePlugin);
const KyGUID kyAlignActionId = KyGUID::fromString(QStringLiteral("78742CE4-98C4-4bb4-BD3A-A85A45D6DB3D"));
const KyAlignActionFactory kyAlignActionFactory(kyAlignActionId, kyAlignPanePlugin);
const KyGUID kyAPResetActionId = KyGUID::fromString(QStringLiteral("21855A89-80A2-409c-AA66-1C13DEFC776C"));
const KyAPResetActionFactory kyAPResetActionFactory(kyAPResetActionId, kyAlignPanePlugin);

} // namespace

KY_ALIGNPANE_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_ALIGNPANE_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyAlignPanePlugin;
}
