/*
 * Makes the test classes known to the application through static factory objects, and holds the
 * run list and the option-menu contents of the test pane and tool. The factories are built during
 * static initialisation in the order written here, so a test needs no registration call of its
 * own.
 */
#include "kyactiontestclasses.h"

#include "actions/kyactionmenu.h"
#include "base/kytclassfactory.h"

QStringList& kyActionTestRuns()
{
    // Built on the first call and kept until the process ends. Actions append to it and nothing
    // here empties it, so a test clears it before it triggers anything.
    static QStringList runs;
    return runs;
}

void TestPane::buildOptionsMenu(KyActionMenu* menu) const
{
    // These two items come first in the pane's options. The "Options" sub-menu that the manager
    // test expects after them comes from the default menu path of KyTestPaneOption.
    menu->insertAction(QStringLiteral("KyTestBuiltInOption"));
    menu->insertSeparator();
}

void KyTestMoveTool::buildOptionsMenu(KyActionMenu* menu) const
{
    menu->insertAction(QStringLiteral("KyTestToolOption"));
}

namespace {

const KyTClassFactory<KyTestF4First> kyActionTest1(0x7E571001);
const KyTClassFactory<KyTestF4Second> kyActionTest2(0x7E571002);
const KyTClassFactory<KyTestKeyOnly> kyActionTest3(0x7E571003);
const KyTClassFactory<TestRender> kyActionTest4(0x7E571004);
const KyTClassFactory<KyTestPaneOption> kyActionTest5(0x7E571005);
const KyTClassFactory<KyTestBadPath> kyActionTest6(0x7E571006);
const KyTClassFactory<KyTestNoPanePath> kyActionTest7(0x7E571007);
const KyTClassFactory<KyTestBackslashPath> kyActionTest8(0x7E571008);
const KyTClassFactory<KyTestExtraBar> kyActionTest9(0x7E571009);
const KyTClassFactory<KyTestEdit> kyActionTest10(0x7E57100A);
const KyTClassFactory<KyTestCreate> kyActionTest11(0x7E57100B);
const KyTClassFactory<KyTestTips> kyActionTest12(0x7E57100C);
const KyTClassFactory<KyTestNoHelp> kyActionTest13(0x7E57100D);
const KyTClassFactory<KyTestScript> kyActionTest14(0x7E57100E);
const KyTClassFactory<KyTestPaneAction> kyActionTest15(0x7E57100F);
const KyTClassFactory<KyTestApplePaneAction> kyActionTest16(0x7E571010);
const KyTClassFactory<KyTestMissingPaneAction> kyActionTest17(0x7E571011);
// The order of the next three shows in the default interface: the "&Tools" menu and the "Tools"
// bar are expected to list move, spin and missing in this sequence.
const KyTClassFactory<KyTestMoveToolAction> kyActionTest18(0x7E571012);
const KyTClassFactory<KyTestSpinToolAction> kyActionTest19(0x7E571013);
const KyTClassFactory<KyTestMissingToolAction> kyActionTest20(0x7E571014);
const KyTClassFactory<KyTestSaveFilterAction> kyActionTest21(0x7E571015);
const KyTClassFactory<KyTestMissingFilterAction> kyActionTest22(0x7E571016);
const KyTClassFactory<TestPane> kyActionTestPane1(0x7E571020);
const KyTClassFactory<KyTestApplePane> kyActionTestPane2(0x7E571021);
const KyTClassFactory<KyTestMoveTool> kyActionTestTool1(0x7E571030);
const KyTClassFactory<KyTestSpinTool> kyActionTestTool2(0x7E571031);
const KyTClassFactory<KyTestSaveFilter> kyActionTestFilter(0x7E571040);

} // namespace
