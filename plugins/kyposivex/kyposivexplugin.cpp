// The plug-in library: its description, the factories of its classes, the objects it makes when it
// loads, and the two entry points that the core's plug-in loader resolves by name.
#include "bonedynamicsset.h"
#include "kyeasyposedata.h"
#include "kyeasyposingtool.h"
#include "kyeasyposingtoolaction.h"
#include "kyposivexworld.h"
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

#include <QtCore/QUrl>
#include <QtXml/QDomDocument>

#define KY_POSIVEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Text inside a single-quoted attribute: escaped so that it cannot close the quote or add markup.
QString kyPosivexAttribute(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// Only a web address becomes a link.
QString kyPosivexProductPage()
{
    const QString address = KyHelpLinks::webPageAddress(QStringLiteral("/plugins/posivex"));
    const QString scheme = QUrl(address).scheme();
    if (address.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("Product Page");
    return QStringLiteral("<a href='%1'>Product Page</a>").arg(kyPosivexAttribute(address));
}

class KyPosivexPluginDescription : public KyPlugin
{
public:
    KyPosivexPluginDescription()
        : KyPlugin(QStringLiteral("Posivex"), QString(), QString(), 0)
    {
        const QString documentation = kyApp ? kyApp->getDocumentationPath() : QString();
        setDescription(kyPosivexProductPage()
                       + QStringLiteral("<br><a href='%1/KinetropeREADME.htm'>Product ReadMe</a>")
                             .arg(kyPosivexAttribute(documentation)));
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x02000000);
    }
};

class KyEasyPoseDataFactory : public KyTClassFactory<KyEasyPoseData>
{
public:
    using KyTClassFactory::KyTClassFactory;
    using KyTClassFactory::createInstance;
    QObject* createInstance(const QJSValueList&) const override { return nullptr; }
};

// Initialised in this order within the one source: the document the stiffness files are parsed
// into, the physics world, the description, then each factory after its identifier, each adding
// itself to the description in the order the core routes them.
QDomDocument& kyPosivexDocument = BoneDynamicsSet::sharedDocument();
const dWorldID kyPosivexWorld = KyPosivexWorld::get();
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
const KyGUID kyEasyPosingToolId = KyGUID::fromString(QStringLiteral("75EA195C-8BB1-4b3d-86C5-E9279E293717"));
const KyTPluginClassFactory<KyEasyPosingTool> kyEasyPosingToolFactory(kyEasyPosingToolId, kyPosivexPlugin);
const KyGUID kyEasyPosingToolActionId = KyGUID::fromString(QStringLiteral("05273A13-438E-4f0b-A270-80ABF6EFBA25"));
const KyTPluginClassFactory<KyEasyPosingToolAction> kyEasyPosingToolActionFactory(kyEasyPosingToolActionId, kyPosivexPlugin);
const KyEasyPoseDataFactory kyEasyPoseDataFactory(2837u, kyPosivexPlugin);

} // namespace

KY_POSIVEX_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_POSIVEX_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyPosivexPlugin;
}
