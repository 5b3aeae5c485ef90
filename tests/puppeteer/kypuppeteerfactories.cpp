// The stored classes made by their file identifiers in the test process, as the plug-in's factories
// make them in a running system (the plug-in's own description lives in its library).
#include "kypuppeteerelementdata.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpose.h"

#include "base/kytclassfactory.h"

namespace {

const KyTClassFactory<KyPuppeteerElementData> kyTestElementDataFactory(0x10000014u);
const KyTClassFactory<KyPuppeteerLayer> kyTestLayerFactory(0x10000015u);
const KyTClassFactory<KyPuppeteerPose> kyTestPoseFactory(0x10000016u);
const KyTClassFactory<KyPuppeteerNodeData> kyTestNodeDataFactory(0x10000017u);

} // namespace
