// The align pane as a user drives it: on an X server of its own, the option is picked from its
// box with the keyboard and the real pointer clicks Apply, which aligns the selected props.
#include "kyapptestcore.h"
#include "kyxdotool.h"

#include "kyalignpane.h"
#include "kyxalignbox.h"

#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

TEST(KyAlignPaneUser, PickingOriginsAndClickingApplyLinesThePropsUp)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        KyNode* first = new KyNode;
        first->setName("First");
        kyScene->addNode(first);
        first->setWSPos(KyVec3(10, 0, 0));
        KyNode* second = new KyNode;
        second->setName("Second");
        kyScene->addNode(second);
        second->setWSPos(KyVec3(70, 5, 0));
        kyScene->selectAllNodes(false);
        first->select(true);
        second->select(true);

        KyAlignPane pane;
        pane.move(50, 50);
        pane.show();
        pane.activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == &pane; }, 20000));
        auto* apply = pane.findChild<QPushButton*>(QStringLiteral("OrdonnelApply"));
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->isEnabled());

        // The X box takes the keyboard: three steps down reach "Align : Origins".
        auto* x = pane.findChild<KyXalignBox*>();
        ASSERT_NE(x, nullptr);
        x->setFocus();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return x->hasFocus(); }, 20000));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(kyXdotool({QStringLiteral("key"), QStringLiteral("Down")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return x->currentIndex() == 3 && apply->isEnabled(); }, 20000))
            << x->currentIndex();

        ASSERT_TRUE(kyClickAt(apply->mapToGlobal(apply->rect().center())));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return second->getWSPos().x == 10.0f; }, 20000))
            << second->getWSPos().x;
        EXPECT_EQ(second->getWSPos().y, 5.0f);
        EXPECT_EQ(first->getWSPos().x, 10.0f);
    });
}
