// The pane and its commands made by factories of the test process, so that a core with an
// interface makes them as it makes the plug-in's: one pane in the pane manager, one action of each
// class in the action manager.
#include "kypuppeteeraddlayeraction.h"
#include "kypuppeteercenterviewaction.h"
#include "kypuppeteerclearlayeraction.h"
#include "kypuppeteerclearlayeranimationaction.h"
#include "kypuppeteerdeletelayeraction.h"
#include "kypuppeteerdeleteposeaction.h"
#include "kypuppeteerextendframesaction.h"
#include "kypuppeteerfillframesaction.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerplayaudioaction.h"
#include "kypuppeteerrenamelayeraction.h"
#include "kypuppeteerresetviewaction.h"
#include "kypuppeteerupdateposeaction.h"
#include "kypuppeteerzoomtofitaction.h"

#include "base/kytclassfactory.h"

namespace {

const KyTClassFactory<KyPuppeteerPane> kyTestPaneFactory(0x7E570101u);
const KyTClassFactory<KyPuppeteerPlayAudioAction> kyTestPlayAudioFactory(0x7E570105u);
const KyTClassFactory<KyPuppeteerFillFramesAction> kyTestFillFramesFactory(0x7E570106u);
const KyTClassFactory<KyPuppeteerExtendFramesAction> kyTestExtendFramesFactory(0x7E570107u);
const KyTClassFactory<KyPuppeteerZoomToFitAction> kyTestZoomToFitFactory(0x7E570108u);
const KyTClassFactory<KyPuppeteerResetViewAction> kyTestResetViewFactory(0x7E570109u);
const KyTClassFactory<KyPuppeteerCenterViewAction> kyTestCenterViewFactory(0x7E57010Au);
const KyTClassFactory<KyPuppeteerAddLayerAction> kyTestAddLayerFactory(0x7E57010Bu);
const KyTClassFactory<KyPuppeteerDeleteLayerAction> kyTestDeleteLayerFactory(0x7E57010Cu);
const KyTClassFactory<KyPuppeteerRenameLayerAction> kyTestRenameLayerFactory(0x7E57010Du);
const KyTClassFactory<KyPuppeteerClearLayerAction> kyTestClearLayerFactory(0x7E57010Eu);
const KyTClassFactory<KyPuppeteerClearLayerAnimationAction> kyTestClearLayerAnimationFactory(0x7E57010Fu);
const KyTClassFactory<KyPuppeteerDeletePoseAction> kyTestDeletePoseFactory(0x7E570110u);
const KyTClassFactory<KyPuppeteerUpdatePoseAction> kyTestUpdatePoseFactory(0x7E570111u);

} // namespace
