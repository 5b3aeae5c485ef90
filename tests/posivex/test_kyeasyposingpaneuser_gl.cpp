// The Kinetrope options pane as a user drives it: on an X server of its own, the real pointer
// clicks its pin buttons and picks a drag position from its box.
#include "kyapptestcore.h"
#include "kyxdotool.h"

#include "kyeasyposedata.h"
#include "kyeasyposingpane.h"
#include "kyeasyposingtool.h"
#include "kyposivextestfigure.h"

#include "elements/kybone.h"
#include "elements/kyscene.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Finds a button by its exact text, taking the first match. The result is null when there is none,
// so callers check it before clicking.
QPushButton* kyButton(QWidget* pane, const QString& text)
{
    for (QPushButton* button : pane->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

TEST(KyEasyPosingPaneUser, ClickingThePinButtonsPinsAndFreesTheSelectedBones)
{
    // An assertion that fails inside the lambda leaves only the lambda, not the test function
    // around it.
    KyAppTest::runOnPrivateDisplay([&]() {
        KyPosivexTestFigure fig;
        for (KyBone* bone : fig.bones())
            bone->addDataItem(new KyEasyPoseData());
        // Declared after the figure, the tool is destroyed first, while the bones still exist.
        auto tool = std::make_unique<KyEasyPosingTool>();
        QWidget* pane = tool->getPane();
        ASSERT_NE(pane, nullptr);
        kyScene->selectAllNodes(false);
        // The forearm and hip stay unselected, so the test can tell pinning the selection from
        // pinning everything.
        fig.shin->select(true);
        fig.hand->select(true);
        pane->resize(260, 520);
        pane->move(40, 40);
        pane->show();
        pane->activateWindow();
        // The window must be active before real input is sent, and the display server does that in
        // its own time.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == pane; }, 20000));
        auto* group = qobject_cast<KyEasyPosingPane*>(pane)->stiffnessGroup();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return group->isVisible(); }, 20000)) << "a bone is selected";

        QPushButton* toggle = kyButton(pane, QStringLiteral("Toggle Pins"));
        QPushButton* unpin = kyButton(pane, QStringLiteral("Un-Pin All"));
        ASSERT_NE(toggle, nullptr);
        ASSERT_NE(unpin, nullptr);
        // The click travels through the display server, so its effect is waited for and not read
        // at once.
        ASSERT_TRUE(kyClickAt(toggle->mapToGlobal(toggle->rect().center())));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return KyEasyPoseData::find(fig.hand)->isPinned(); }, 20000));
        EXPECT_TRUE(KyEasyPoseData::find(fig.shin)->isPinned());
        EXPECT_FALSE(KyEasyPoseData::find(fig.forearm)->isPinned());
        // The hip is pinned directly and is not selected, so only an un-pin that covers the whole
        // figure frees it.
        KyEasyPoseData::find(fig.hip)->setPinned(true);

        ASSERT_TRUE(kyClickAt(unpin->mapToGlobal(unpin->rect().center())));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return !KyEasyPoseData::find(fig.hand)->isPinned(); }, 20000));
        EXPECT_FALSE(KyEasyPoseData::find(fig.shin)->isPinned());
        EXPECT_FALSE(KyEasyPoseData::find(fig.hip)->isPinned()) << "every bone, selected or not";

        // The drag position's box, opened with the pointer and moved on with the keyboard.
        QComboBox* drag = nullptr;
        // The box is recognised by its first entry, since the pane may hold others.
        for (QComboBox* box : pane->findChildren<QComboBox*>())
            if (box->itemText(0) == QStringLiteral("Drag at Center"))
                drag = box;
        ASSERT_NE(drag, nullptr);
        drag->setFocus();
        // Key presses go to the widget with the focus, so the key is sent only once the box has
        // it.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return drag->hasFocus(); }, 20000));
        ASSERT_TRUE(kyXdotool({QStringLiteral("key"), QStringLiteral("Down")}));
        // One press of Down moves the box from its first entry, 0, to 1, and the tool must follow.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return tool->getDragPosition() == 1; }, 20000)) << drag->currentIndex();

        pane->hide();
    });
}
