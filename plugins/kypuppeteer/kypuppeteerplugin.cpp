// The plug-in library: its description, one factory for each class it brings, and the two entry
// points that the core's plug-in loader resolves by name.
#include "kypuppeteeraddlayeraction.h"
#include "kypuppeteercenterviewaction.h"
#include "kypuppeteerclearlayeraction.h"
#include "kypuppeteerclearlayeranimationaction.h"
#include "kypuppeteerdeletelayeraction.h"
#include "kypuppeteerdeleteposeaction.h"
#include "kypuppeteerelementdata.h"
#include "kypuppeteerextendframesaction.h"
#include "kypuppeteerfillframesaction.h"
#include "kypuppeteerfilter.h"
#include "kypuppeteerfilteraction.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerpaneaction.h"
#include "kypuppeteerplayaudioaction.h"
#include "kypuppeteerpose.h"
#include "kypuppeteerrenamelayeraction.h"
#include "kypuppeteerresetviewaction.h"
#include "kypuppeteerupdateposeaction.h"
#include "kypuppeteerzoomtofitaction.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

// C linkage keeps the names unmangled, so a lookup by the plain text getSDKVersion succeeds, and
// default visibility exports them even from a library built with hidden symbols. Functions that
// carry it have to stay outside the unnamed namespace, whose members have internal linkage and are
// not exported.
#define KY_PUPPETEER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// With no state or overrides of its own, it only fills in the base's name, author and version
// during construction, so these are set before the first factory below receives the object.
class KyPuppeteerPluginDescription : public KyPlugin
{
public:
    KyPuppeteerPluginDescription()
        : KyPlugin(QStringLiteral("Puppeteer"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x01050000);
    }
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
KyPuppeteerPluginDescription kyPuppeteerPlugin;
// An identifier moved below its factory would be read before its own initialisation, while its
// storage still holds only zeros, and the class would be registered under that.
const KyGUID kyPuppeteerPaneId = KyGUID::fromString(QStringLiteral("89F86E80-ADA4-433a-97E4-0C349C8D3E34"));
// No later line uses this object by name: constructing it is what registers the class. Destruction
// runs in reverse order, so the factories go first and the description they were added to goes
// last.
const KyTPluginClassFactory<KyPuppeteerPane> kyPuppeteerPaneFactory(kyPuppeteerPaneId, kyPuppeteerPlugin);
const KyGUID kyPuppeteerPaneActionId = KyGUID::fromString(QStringLiteral("2CE6D0DA-9ACF-4322-A86D-C40D6C75C386"));
// The pane's registration does not cover its action, which is a class of its own with its own
// identifier and factory. A further class follows the same pattern: its include, a new identifier,
// then a factory that names both.
const KyTPluginClassFactory<KyPuppeteerPaneAction> kyPuppeteerPaneActionFactory(kyPuppeteerPaneActionId,
                                                                                 kyPuppeteerPlugin);
const KyGUID kyPuppeteerFilterId = KyGUID::fromString(QStringLiteral("EA89B7C3-9109-4c84-8F98-C9D48D50B90D"));
const KyTPluginClassFactory<KyPuppeteerFilter> kyPuppeteerFilterFactory(kyPuppeteerFilterId, kyPuppeteerPlugin);
const KyGUID kyPuppeteerFilterActionId = KyGUID::fromString(QStringLiteral("CBC5A459-AE74-41f9-A049-7C79DA052661"));
const KyTPluginClassFactory<KyPuppeteerFilterAction> kyPuppeteerFilterActionFactory(kyPuppeteerFilterActionId,
                                                                                    kyPuppeteerPlugin);
const KyGUID kyPuppeteerPlayAudioActionId = KyGUID::fromString(QStringLiteral("64E8F611-84C7-4277-8153-600833FAECB3"));
// The action has a constructor without arguments that supplies its texts itself, so the factory is
// given no more than the class, the identifier and the description.
const KyTPluginClassFactory<KyPuppeteerPlayAudioAction> kyPuppeteerPlayAudioActionFactory(kyPuppeteerPlayAudioActionId,
                                                                                          kyPuppeteerPlugin);
// A copied pair that still names the old identifier or the old class in one place compiles without
// complaint. The template argument, the identifier passed in and the two variable names have to be
// changed together.
const KyGUID kyPuppeteerFillFramesActionId = KyGUID::fromString(QStringLiteral("6CD6BFA9-98B3-413f-8E3C-2B05FDD3434A"));
const KyTPluginClassFactory<KyPuppeteerFillFramesAction> kyPuppeteerFillFramesActionFactory(kyPuppeteerFillFramesActionId,
                                                                                            kyPuppeteerPlugin);
const KyGUID kyPuppeteerExtendFramesActionId = KyGUID::fromString(QStringLiteral("DEDC61FB-1458-4520-BD81-0CB343A25E05"));
const KyTPluginClassFactory<KyPuppeteerExtendFramesAction> kyPuppeteerExtendFramesActionFactory(kyPuppeteerExtendFramesActionId,
                                                                                                kyPuppeteerPlugin);
const KyGUID kyPuppeteerZoomToFitActionId = KyGUID::fromString(QStringLiteral("2270F250-C4D1-423c-B05E-465A0F829DC0"));
const KyTPluginClassFactory<KyPuppeteerZoomToFitAction> kyPuppeteerZoomToFitActionFactory(kyPuppeteerZoomToFitActionId,
                                                                                          kyPuppeteerPlugin);
const KyGUID kyPuppeteerResetViewActionId = KyGUID::fromString(QStringLiteral("A5C6BB7C-ECB5-4dc0-BCFD-70ADA2A12346"));
const KyTPluginClassFactory<KyPuppeteerResetViewAction> kyPuppeteerResetViewActionFactory(kyPuppeteerResetViewActionId,
                                                                                          kyPuppeteerPlugin);
const KyGUID kyPuppeteerCenterViewActionId = KyGUID::fromString(QStringLiteral("D6BC9429-4CCA-4ff4-8E41-6B5B18D5E3C3"));
const KyTPluginClassFactory<KyPuppeteerCenterViewAction> kyPuppeteerCenterViewActionFactory(kyPuppeteerCenterViewActionId,
                                                                                            kyPuppeteerPlugin);
const KyGUID kyPuppeteerAddLayerActionId = KyGUID::fromString(QStringLiteral("91E71A1D-6B9A-4a8c-AD44-CC002F041D52"));
const KyTPluginClassFactory<KyPuppeteerAddLayerAction> kyPuppeteerAddLayerActionFactory(kyPuppeteerAddLayerActionId,
                                                                                        kyPuppeteerPlugin);
const KyGUID kyPuppeteerDeleteLayerActionId = KyGUID::fromString(QStringLiteral("80F42C66-C33B-4bf1-8E00-6BF8EFBCEE66"));
const KyTPluginClassFactory<KyPuppeteerDeleteLayerAction> kyPuppeteerDeleteLayerActionFactory(kyPuppeteerDeleteLayerActionId,
                                                                                              kyPuppeteerPlugin);
const KyGUID kyPuppeteerRenameLayerActionId = KyGUID::fromString(QStringLiteral("E03CB85D-3FDE-400e-A69B-CB48AACDD5C0"));
const KyTPluginClassFactory<KyPuppeteerRenameLayerAction> kyPuppeteerRenameLayerActionFactory(kyPuppeteerRenameLayerActionId,
                                                                                              kyPuppeteerPlugin);
const KyGUID kyPuppeteerClearLayerActionId = KyGUID::fromString(QStringLiteral("FCF8BFA4-4639-4ed6-BE22-0CA729050728"));
const KyTPluginClassFactory<KyPuppeteerClearLayerAction> kyPuppeteerClearLayerActionFactory(kyPuppeteerClearLayerActionId,
                                                                                            kyPuppeteerPlugin);
// This pair differs from the one above just by the word Animation, yet stands for a separate
// class, so the two are easily confused when either is edited.
const KyGUID kyPuppeteerClearLayerAnimationActionId = KyGUID::fromString(QStringLiteral("985E8CCB-EE41-44bd-A74A-760AE268A963"));
const KyTPluginClassFactory<KyPuppeteerClearLayerAnimationAction> kyPuppeteerClearLayerAnimationActionFactory(kyPuppeteerClearLayerAnimationActionId,
                                                                                                              kyPuppeteerPlugin);
const KyGUID kyPuppeteerDeletePoseActionId = KyGUID::fromString(QStringLiteral("D9383834-AB55-4f9d-BF97-B1D641A8614B"));
const KyTPluginClassFactory<KyPuppeteerDeletePoseAction> kyPuppeteerDeletePoseActionFactory(kyPuppeteerDeletePoseActionId,
                                                                                            kyPuppeteerPlugin);
const KyGUID kyPuppeteerUpdatePoseActionId = KyGUID::fromString(QStringLiteral("83499F83-A54D-4bf0-981B-BB3559B5FF5E"));
const KyTPluginClassFactory<KyPuppeteerUpdatePoseAction> kyPuppeteerUpdatePoseActionFactory(kyPuppeteerUpdatePoseActionId,
                                                                                            kyPuppeteerPlugin);
// The stored classes keep the identifiers that scene files know them by.
const KyTPluginClassFactory<KyPuppeteerElementData> kyPuppeteerElementDataFactory(KyGUID::fromLegacyClassID(0x10000014),
                                                                                  kyPuppeteerPlugin);
// The numbers 0x10000014 to 0x10000017 go to element data, layer, pose and node data, in that
// order. Exchanging two of them would, for example, make a layer's number in a stored scene lead
// to the pose class.
const KyTPluginClassFactory<KyPuppeteerLayer> kyPuppeteerLayerFactory(KyGUID::fromLegacyClassID(0x10000015),
                                                                      kyPuppeteerPlugin);
const KyTPluginClassFactory<KyPuppeteerPose> kyPuppeteerPoseFactory(KyGUID::fromLegacyClassID(0x10000016),
                                                                    kyPuppeteerPlugin);
// A pose saves its node data as pointers to separate objects, so this class needs an identifier
// too, although the pose owns the objects.
const KyTPluginClassFactory<KyPuppeteerNodeData> kyPuppeteerNodeDataFactory(KyGUID::fromLegacyClassID(0x10000017),
                                                                            kyPuppeteerPlugin);

} // namespace

// Reports the macro's value from the time this library was compiled, so a changed core header has
// no effect on the answer until the plug-in is rebuilt.
KY_PUPPETEER_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

// By the time a loader can call this, the library's static objects are constructed, so the
// description already has its factories. The caller gets the address of a static object, the same
// at each call: it must not delete it, nor use it once the library is unloaded.
KY_PUPPETEER_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyPuppeteerPlugin;
}
