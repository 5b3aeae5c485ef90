// The plug-in library: the wizard, which is its own description, its factory, and the two entry
// points that the core's plug-in loader resolves by name.
#include "kystartupwizard.h"

#include "base/kyguid.h"
#include "base/kytpluginclassfactory.h"

#define KY_STARTUPWIZARD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

KyStartupWizard kyStartupWizard;
const KyGUID kyStartupWizardId = KyGUID::fromString(QStringLiteral("1C17DD96-3B11-4b86-B433-8D35CFB523C4"));
// Further wizards cannot be made by a script with arguments.
const KyTPluginClassFactory<KyStartupWizard> kyStartupWizardFactory(kyStartupWizardId, kyStartupWizard);

} // namespace

KY_STARTUPWIZARD_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_STARTUPWIZARD_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyStartupWizard;
}
