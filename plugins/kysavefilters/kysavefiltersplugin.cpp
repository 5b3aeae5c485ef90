// The plug-in library: its description, its class factories in the order the managers list them,
// and the two entry points that the core's plug-in loader resolves by name.
#include "kyposefilteractionfactory.h"
#include "kyposefilterfactory.h"
#include "kyrslshaderfactory.h"
#include "kyshaderlightfactory.h"
#include "kyshadermaterialfactory.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"

#define KY_SAVEFILTERS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class KySaveFiltersPluginDescription : public KyPlugin
{
public:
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

const KyGUID kyPoseFilterId = KyGUID::fromString(QStringLiteral("53CDE854-8A66-4258-B696-FFCE30AEDEFB"));
const KyPoseFilterFactory kyPoseFilterFactory(kyPoseFilterId, kySaveFiltersPlugin);
const KyGUID kyPoseFilterActionId = KyGUID::fromString(QStringLiteral("FF162AC3-845C-4c4e-A9C5-4747C347A551"));
const KyPoseFilterActionFactory kyPoseFilterActionFactory(kyPoseFilterActionId, kySaveFiltersPlugin);
const KyGUID kyRSLShaderId = KyGUID::fromLegacyClassID(1967);
const KyRSLShaderFactory kyRSLShaderFactory(kyRSLShaderId, kySaveFiltersPlugin);
const KyGUID kyShaderMaterialId = KyGUID::fromLegacyClassID(2323);
const KyShaderMaterialFactory kyShaderMaterialFactory(kyShaderMaterialId, kySaveFiltersPlugin);
const KyGUID kyShaderLightId = KyGUID::fromLegacyClassID(1923);
const KyShaderLightFactory kyShaderLightFactory(kyShaderLightId, kySaveFiltersPlugin);

} // namespace

KY_SAVEFILTERS_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_SAVEFILTERS_EXPORT KyPlugin* getPluginDefinition()
{
    return &kySaveFiltersPlugin;
}
