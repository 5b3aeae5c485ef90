// The class-wide lists of the action and pane managers, filled before any manager exists.
#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kytclassfactory.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"

#include "kymessagecatcher.h"

#include <gtest/gtest.h>

// Checks how the two managers treat factories handed to their static addClass(), without creating
// a manager. Both refuse null and factories of a foreign class with a warning. They differ on
// repeats: the action manager stores the same factory twice, while the pane manager silently keeps
// the first for a class name. The lists outlive a test, so sizes are compared with a count taken
// beforehand.
class KyClassListsTestAction : public KyAction
{
    Q_OBJECT
};

class KyClassListsTestPane : public KyPane
{
    Q_OBJECT
};

namespace {

// Registered in the factory list too, as the factories of plug-ins are.
const KyTClassFactory<KyClassListsTestAction> kyClassListsActionFactory(7001);
const KyTClassFactory<KyClassListsTestPane> kyClassListsPaneFactory(7002);
// Same class as the factory above under another identifier, so the class name is all that can make
// it a repeat.
const KyTClassFactory<KyClassListsTestPane> kyClassListsPaneTwin(7003);

} // namespace

TEST(KyClassLists, ActionManagerTakesEveryActionFactory)
{
    KyMessageCatcher catcher;
    const qsizetype before = KyActionMgr::getClasses().size();
    KyActionMgr::addClass(&kyClassListsActionFactory);
    KyActionMgr::addClass(&kyClassListsActionFactory);
    EXPECT_TRUE(catcher.isEmpty());
    ASSERT_EQ(KyActionMgr::getClasses().size(), before + 2);
    // The old size is the index of the first entry added here.
    EXPECT_EQ(KyActionMgr::getClasses().at(before), &kyClassListsActionFactory);

    // Refusal goes by the class the factory makes; a null factory is reported with (null) as its
    // type.
    KyActionMgr::addClass(&kyClassListsPaneFactory);
    KyActionMgr::addClass(nullptr);
    EXPECT_EQ(catcher.warnings(),
              QStringList({QStringLiteral("Attempted to add class factory of type KyClassListsTestPane to KyActionMgr"),
                           QStringLiteral("Attempted to add class factory of type (null) to KyActionMgr")}));
    EXPECT_EQ(KyActionMgr::getClasses().size(), before + 2);
}

TEST(KyClassLists, PaneManagerKeepsOneFactoryPerClassName)
{
    KyMessageCatcher catcher;
    const qsizetype before = KyPaneMgr::getClasses().size();
    KyPaneMgr::addClass(&kyClassListsPaneFactory);
    KyPaneMgr::addClass(&kyClassListsPaneTwin);
    KyPaneMgr::addClass(&kyClassListsPaneFactory);
    EXPECT_TRUE(catcher.isEmpty());
    ASSERT_EQ(KyPaneMgr::getClasses().size(), before + 1);
    EXPECT_EQ(KyPaneMgr::getClasses().at(before), &kyClassListsPaneFactory);

    // The casts give both entries one type, which the braced list needs for its element type to be
    // deduced.
    for (const KyClassFactory* wrong : {static_cast<const KyClassFactory*>(&kyClassListsActionFactory),
                                        static_cast<const KyClassFactory*>(nullptr)}) {
        catcher.clear();
        KyPaneMgr::addClass(wrong);
        EXPECT_EQ(catcher.warnings(),
                  QStringList{QStringLiteral("Non-KyPane class factory type passed to KyPaneMgr::addClass()")});
    }
    EXPECT_EQ(KyPaneMgr::getClasses().size(), before + 1);
}

#include "test_kyclasslists.moc"
