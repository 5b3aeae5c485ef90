// The plug-in's factories of scene classes, registered with the core of the test process as the
// plug-in loader would, so that the native-file reader and the scripts of the tests find them.
#include "kyposefilteractionfactory.h"
#include "kyposefilterfactory.h"
#include "kyrslshaderfactory.h"
#include "kyshaderlightfactory.h"
#include "kyshadermaterialfactory.h"

#include "base/kyguid.h"

namespace {

const KyPoseFilterFactory kyTestPoseFilterFactory(KyGUID::fromString(QStringLiteral("53CDE854-8A66-4258-B696-FFCE30AEDEFB")));
const KyPoseFilterActionFactory kyTestPoseFilterActionFactory(KyGUID::fromString(QStringLiteral("FF162AC3-845C-4c4e-A9C5-4747C347A551")));
const KyRSLShaderFactory kyTestRSLShaderFactory(KyGUID::fromLegacyClassID(1967));
const KyShaderMaterialFactory kyTestShaderMaterialFactory(KyGUID::fromLegacyClassID(2323));
const KyShaderLightFactory kyTestShaderLightFactory(KyGUID::fromLegacyClassID(1923));

} // namespace
