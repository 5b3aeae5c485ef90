// The plug-in's factories of scene classes, registered with the core of the test process as the
// plug-in loader would, so that the native-file reader and the scripts of the tests find them.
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

namespace {

// Constructs constant factory objects for the preset filters, their menu actions and three shader
// classes; the constructors, run during static initialisation, do all the work here. Nothing
// refers to the objects by name afterwards. Tests reach a filter through lookups such as
// KySaveFilterMgr::findFilter, and the presets they run make objects by class name from script.
// The objects have internal linkage, are constructed in the order written and live until the
// process ends. Each factory is given its own GUID, so a factory added here needs one that no
// other line uses.
const KyPoseFilterFactory kyTestPoseFilterFactory(KyGUID::fromString(QStringLiteral("53CDE854-8A66-4258-B696-FFCE30AEDEFB")));
const KyPoseFilterActionFactory kyTestPoseFilterActionFactory(KyGUID::fromString(QStringLiteral("FF162AC3-845C-4c4e-A9C5-4747C347A551")));
const KyShaderFilterFactory kyTestShaderFilterFactory(KyGUID::fromString(QStringLiteral("37B0245D-3DDC-40a3-AE88-41D728DD6115")));
const KyMaterialsFilterFactory kyTestMaterialsFilterFactory(KyGUID::fromString(QStringLiteral("AF74D245-E564-4f21-8F7B-0996CF970E0D")));
const KyCharacterFilterFactory kyTestCharacterFilterFactory(KyGUID::fromString(QStringLiteral("6F600C31-7D2A-4558-95F1-931496DDAA3B")));
const KyShaderFilterActionFactory kyTestShaderFilterActionFactory(KyGUID::fromString(QStringLiteral("DF9E4769-C8CC-411b-84F7-B7CDEE318455")));
const KyMaterialsFilterActionFactory kyTestMaterialsFilterActionFactory(KyGUID::fromString(QStringLiteral("45477C74-8453-4c79-94EE-F5C6F549BB40")));
const KyCharacterFilterActionFactory kyTestCharacterFilterActionFactory(KyGUID::fromString(QStringLiteral("E63B8EE8-05F6-4859-B7BE-696C350E6645")));
const KyLightFilterFactory kyTestLightFilterFactory(KyGUID::fromString(QStringLiteral("519E9D16-CF5E-40e2-83F0-994E8A03AF94")));
const KyCameraFilterFactory kyTestCameraFilterFactory(KyGUID::fromString(QStringLiteral("AFDC4245-7048-4b41-8D35-F6879D11D5D6")));
const KyLightFilterActionFactory kyTestLightFilterActionFactory(KyGUID::fromString(QStringLiteral("04EC4536-E6FF-46d7-BCA0-52FF912C2D2A")));
const KyCameraFilterActionFactory kyTestCameraFilterActionFactory(KyGUID::fromString(QStringLiteral("E958530C-725C-4ef2-B4AC-30903F4AF8F7")));
// These three derive their GUID from an integer class id instead of spelling it out as text, so
// the integers must differ from one another just as the texts above do. The character tests depend
// on the KyShaderMaterial factory, since their presets make such a material from script.
const KyRSLShaderFactory kyTestRSLShaderFactory(KyGUID::fromLegacyClassID(1967));
const KyShaderMaterialFactory kyTestShaderMaterialFactory(KyGUID::fromLegacyClassID(2323));
const KyShaderLightFactory kyTestShaderLightFactory(KyGUID::fromLegacyClassID(1923));

} // namespace
