// The plug-in's factories of scene classes, registered with the core of the test process as the
// plug-in loader would, so that the native-file reader and the scripts of the tests find them.
#include "kyrslshaderfactory.h"
#include "kyshaderlightfactory.h"
#include "kyshadermaterialfactory.h"

#include "base/kyguid.h"

namespace {

const KyRSLShaderFactory kyTestRSLShaderFactory(KyGUID::fromLegacyClassID(1967));
const KyShaderMaterialFactory kyTestShaderMaterialFactory(KyGUID::fromLegacyClassID(2323));
const KyShaderLightFactory kyTestShaderLightFactory(KyGUID::fromLegacyClassID(1923));

} // namespace
