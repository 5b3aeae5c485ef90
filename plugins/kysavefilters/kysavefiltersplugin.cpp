// The plug-in library: its description, its class factories in the order the managers list them,
// and the two entry points that the core's plug-in loader resolves by name.
#include "kycamerafilteractionfactory.h"
#include "kycamerafilterfactory.h"
#include "kycharacterfilteractionfactory.h"
#include "kycharacterfilterfactory.h"
#include "kylightfilteractionfactory.h"
#include "kylightfilterfactory.h"
#include "kymaterialsfilteractionfactory.h"
#include "kymaterialsfilterfactory.h"
#include "kyposefilteractionfactory.h"
#include "kyposefilterfactory.h"
#include "kyshaderfilteractionfactory.h"
#include "kyshaderfilterfactory.h"
#include "kyrslshaderfactory.h"
#include "kyshaderlightfactory.h"
#include "kyshadermaterialfactory.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"

// C linkage keeps the function names unmangled, so a lookup by plain name finds them. Default
// visibility keeps them exported even when the library is built with hidden symbols.
#define KY_SAVEFILTERS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The description object that the factories below receive in their constructors. It and they sit
// in an unnamed namespace, so other sources cannot name them; getPluginDefinition() hands out its
// address.
class KySaveFiltersPluginDescription : public KyPlugin
{
public:
    // Runs while the library is being loaded, before the factories further down are constructed,
    // so the author, version and description are already set when the first factory receives the
    // object.
    KySaveFiltersPluginDescription()
        : KyPlugin(QStringLiteral("Save Filters"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x01040000);
        setDescription(QStringLiteral(
            "This plugin provides the ability to generate KAV Script-based scene settings files, such as Pose "
            "Presets, Character Presets Shader Presets, Materials Presets, Light(s) Presets and Camera(s) "
            "Presets."));
    }
};

// Initialised in this order within the one source: the description first, then each factory,
// which adds itself to the description, so the list keeps the order of definition.
KySaveFiltersPluginDescription kySaveFiltersPlugin;

// Each id stands directly above the factory that takes it. Objects in one source are initialised
// from top to bottom, so moving an id below its factory would pass an object that is not yet
// constructed. Keep the pairs together when adding or moving an entry.
const KyGUID kyPoseFilterId = KyGUID::fromString(QStringLiteral("53CDE854-8A66-4258-B696-FFCE30AEDEFB"));
const KyPoseFilterFactory kyPoseFilterFactory(kyPoseFilterId, kySaveFiltersPlugin);
const KyGUID kyShaderFilterId = KyGUID::fromString(QStringLiteral("37B0245D-3DDC-40a3-AE88-41D728DD6115"));
const KyShaderFilterFactory kyShaderFilterFactory(kyShaderFilterId, kySaveFiltersPlugin);
const KyGUID kyMaterialsFilterId = KyGUID::fromString(QStringLiteral("AF74D245-E564-4f21-8F7B-0996CF970E0D"));
const KyMaterialsFilterFactory kyMaterialsFilterFactory(kyMaterialsFilterId, kySaveFiltersPlugin);
const KyGUID kyCharacterFilterId = KyGUID::fromString(QStringLiteral("6F600C31-7D2A-4558-95F1-931496DDAA3B"));
const KyCharacterFilterFactory kyCharacterFilterFactory(kyCharacterFilterId, kySaveFiltersPlugin);
const KyGUID kyLightFilterId = KyGUID::fromString(QStringLiteral("519E9D16-CF5E-40e2-83F0-994E8A03AF94"));
const KyLightFilterFactory kyLightFilterFactory(kyLightFilterId, kySaveFiltersPlugin);
const KyGUID kyCameraFilterId = KyGUID::fromString(QStringLiteral("AFDC4245-7048-4b41-8D35-F6879D11D5D6"));
const KyCameraFilterFactory kyCameraFilterFactory(kyCameraFilterId, kySaveFiltersPlugin);
// The action factories follow the six filter factories and repeat their order: pose, shader,
// materials, character, light, camera. An action has its own id, distinct from that of the filter
// of the same kind.
const KyGUID kyPoseFilterActionId = KyGUID::fromString(QStringLiteral("FF162AC3-845C-4c4e-A9C5-4747C347A551"));
const KyPoseFilterActionFactory kyPoseFilterActionFactory(kyPoseFilterActionId, kySaveFiltersPlugin);
const KyGUID kyShaderFilterActionId = KyGUID::fromString(QStringLiteral("DF9E4769-C8CC-411b-84F7-B7CDEE318455"));
const KyShaderFilterActionFactory kyShaderFilterActionFactory(kyShaderFilterActionId, kySaveFiltersPlugin);
const KyGUID kyMaterialsFilterActionId = KyGUID::fromString(QStringLiteral("45477C74-8453-4c79-94EE-F5C6F549BB40"));
const KyMaterialsFilterActionFactory kyMaterialsFilterActionFactory(kyMaterialsFilterActionId, kySaveFiltersPlugin);
const KyGUID kyCharacterFilterActionId = KyGUID::fromString(QStringLiteral("E63B8EE8-05F6-4859-B7BE-696C350E6645"));
const KyCharacterFilterActionFactory kyCharacterFilterActionFactory(kyCharacterFilterActionId, kySaveFiltersPlugin);
const KyGUID kyLightFilterActionId = KyGUID::fromString(QStringLiteral("04EC4536-E6FF-46d7-BCA0-52FF912C2D2A"));
const KyLightFilterActionFactory kyLightFilterActionFactory(kyLightFilterActionId, kySaveFiltersPlugin);
const KyGUID kyCameraFilterActionId = KyGUID::fromString(QStringLiteral("E958530C-725C-4ef2-B4AC-30903F4AF8F7"));
const KyCameraFilterActionFactory kyCameraFilterActionFactory(kyCameraFilterActionId, kySaveFiltersPlugin);
// The last three classes take their ids from integer class numbers through fromLegacyClassID()
// instead of from a GUID string. Changing a number changes the id under which the class is
// registered.
const KyGUID kyRSLShaderId = KyGUID::fromLegacyClassID(1967);
const KyRSLShaderFactory kyRSLShaderFactory(kyRSLShaderId, kySaveFiltersPlugin);
const KyGUID kyShaderMaterialId = KyGUID::fromLegacyClassID(2323);
const KyShaderMaterialFactory kyShaderMaterialFactory(kyShaderMaterialId, kySaveFiltersPlugin);
const KyGUID kyShaderLightId = KyGUID::fromLegacyClassID(1923);
const KyShaderLightFactory kyShaderLightFactory(kyShaderLightId, kySaveFiltersPlugin);

} // namespace

// The value is fixed when the library is compiled, so it tells the loader which SDK headers the
// plug-in was built against, not which SDK is running.
KY_SAVEFILTERS_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

// Returns the address of a static object. The caller must not delete it, and the pointer is valid
// just as long as the library stays loaded.
KY_SAVEFILTERS_EXPORT KyPlugin* getPluginDefinition()
{
    return &kySaveFiltersPlugin;
}
