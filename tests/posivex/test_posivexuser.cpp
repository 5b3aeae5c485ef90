// The Posivex pane as a user drives it: on an X server of its own, the real pointer clicks the
// hip's point, which lights up on the screen, and drags it thirty pixels to the right, which
// turns the hip by thirty degrees in one undo step; and a picture that loads only after a first
// template failed takes the pointer and the keys all the same.
#include "kyapptestcore.h"
#include "kyposivextest.h"
#include "kytesthome.h"
#include "kyxdotool.h"

#include "cboneselector.h"
#include "posivex.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QDir>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// The pane on the screen, the active window, so that the keys reach it.
bool kyShowPane(Posivex& pane)
{
    pane.move(60, 60);
    pane.show();
    pane.activateWindow();
    return KyAppTest::waitFor([&]() { return QApplication::activeWindow() == &pane; }, 20000);
}

} // namespace

TEST(KyPosivexUser, ClickingAPointLightsItAndDraggingItTurnsTheBone)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        KyPosivexTest::writePicture(QStringLiteral("pose.png"), 160, 120);
        KyPosivexTest::write(QStringLiteral("Templates.ksx"),
                             "<s><default_set>B</default_set><default_label>Body</default_label><tplset><name>B</name>"
                             "<geometry><name>boxman</name></geometry><template><label>Body</label><file>pose.ksx</file>"
                             "</template></tplset></s>");
        KyPosivexTest::write(QStringLiteral("pose.ksx"),
                             "<t><bg_file>pose.png</bg_file>"
                             "<bone_data><xpos>40</xpos><ypos>40</ypos><bone_name>Hip</bone_name><prim_map>xrot</prim_map></bone_data>"
                             "<bone_data><xpos>100</xpos><ypos>40</ypos><bone_name>Chest</bone_name></bone_data></t>");
        KySkeleton* figure = KyPosivexTest::addFigure(QStringLiteral("boxman_1"), QStringLiteral("Boxman"),
                                                      {QStringLiteral("Hip"), QStringLiteral("Chest")});
        KyBone* hip = KyPosivexTest::bone(figure, QStringLiteral("Hip"));
        Posivex pane;
        ASSERT_TRUE(kyShowPane(pane));
        kyScene->setPrimarySelection(KyPosivexTest::bone(figure, QStringLiteral("Chest")));
        auto* selector = pane.findChild<CBoneSelector*>();
        ASSERT_NE(selector, nullptr);
        ASSERT_EQ(selector->getFigure(), figure);
        kyUndoStack->clearAll();

        const QPoint hipOnScreen = selector->mapToGlobal(QPoint(40, 40));
        const QPoint chestOnScreen = selector->mapToGlobal(QPoint(100, 40));
        ASSERT_TRUE(kyClickAt(hipOnScreen));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyScene->getPrimarySelection() == hip; }, 20000));
        // What the screen shows: the hip's point in its lit form, the chest's in its normal one.
        const QPixmap lit = CBoneSelector::stylePixmap(0xF0000058, true);
        const QPixmap normal = CBoneSelector::stylePixmap(0xF0000058, false);
        ASSERT_FALSE(lit.isNull());
        const QRgb litCentre = lit.toImage().pixel(lit.width() / 2, lit.height() / 2);
        const QRgb normalCentre = normal.toImage().pixel(normal.width() / 2, normal.height() / 2);
        ASSERT_NE(litCentre, normalCentre);
        const auto screenAt = [](const QPoint& p) {
            return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(p);
        };
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return screenAt(hipOnScreen) == litCentre; }, 20000))
            << std::hex << screenAt(hipOnScreen);
        EXPECT_EQ(screenAt(chestOnScreen), normalCentre);
        QDir().mkpath(KyTestHome::path() + QStringLiteral("/screens"));
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(KyTestHome::path() + QStringLiteral("/screens/posivex.png")));

        const float before = float(hip->getXRotControl()->getValue());
        ASSERT_TRUE(kyDragWithPointer(hipOnScreen, hipOnScreen + QPoint(30, 0)));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() == 1; }, 20000));
        EXPECT_FLOAT_EQ(float(hip->getXRotControl()->getValue()), before + 30.0f);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Posivex"));
    });
}

// The first template the pane shows has no picture; a figure whose template loads brings the
// picture to life all the same: the pointer over a point turns into the hand, and a click then
// Space, both from the real keyboard and mouse, pin the point's bone.
TEST(KyPosivexUser, APictureThatLoadsAfterAFailedFirstTemplateTakesThePointerAndTheKeys)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        KyPosivexTest::writePicture(QStringLiteral("pose.png"), 160, 120);
        KyPosivexTest::write(QStringLiteral("Templates.ksx"),
                             "<s><default_set>B</default_set><default_label>Body</default_label>"
                             "<tplset><name>B</name><geometry><name>boxman</name></geometry><template><label>Body</label>"
                             "<file>broken.ksx</file></template></tplset>"
                             "<tplset><name>D</name><geometry><name>dog</name></geometry><template><label>Body</label>"
                             "<file>pose.ksx</file></template></tplset></s>");
        KyPosivexTest::write(QStringLiteral("broken.ksx"), "<t><bg_file>missing.png</bg_file></t>");
        KyPosivexTest::write(QStringLiteral("pose.ksx"),
                             "<t><bg_file>pose.png</bg_file>"
                             "<bone_data><xpos>40</xpos><ypos>40</ypos><bone_name>Hip</bone_name></bone_data>"
                             "<bone_data><xpos>100</xpos><ypos>40</ypos><bone_name>Chest</bone_name></bone_data></t>");
        KySkeleton* dog = KyPosivexTest::addFigure(QStringLiteral("dog_1"), QStringLiteral("Dog"),
                                                   {QStringLiteral("Hip"), QStringLiteral("Chest")});
        KyBone* hip = KyPosivexTest::bone(dog, QStringLiteral("Hip"));
        KyBone* chest = KyPosivexTest::bone(dog, QStringLiteral("Chest"));
        Posivex pane;
        ASSERT_TRUE(kyShowPane(pane));
        auto* selector = pane.findChild<CBoneSelector*>();
        ASSERT_NE(selector, nullptr);
        ASSERT_TRUE(selector->getBackgroundFile().isEmpty()) << "the first template had no picture";

        kyScene->setPrimarySelection(hip);
        ASSERT_EQ(selector->getBackgroundFile(), QStringLiteral("pose.png"));
        ASSERT_EQ(selector->getFigure(), dog);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return selector->isVisible() && selector->width() == 160; }, 20000));

        // The hip is selected; the pointer comes over the chest's point.
        const QPoint chestOnScreen = selector->mapToGlobal(QPoint(100, 40));
        ASSERT_TRUE(kyMoveTo(chestOnScreen - QPoint(30, 30)));
        ASSERT_TRUE(kyMoveTo(chestOnScreen));
        EXPECT_TRUE(KyAppTest::waitFor(
            [&]() { return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::PointingHandCursor; },
            20000))
            << "the hand over the point";

        ASSERT_TRUE(kyClickAt(chestOnScreen));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return selector->getSelectedNode() == chest; }, 20000));
        ASSERT_FALSE(selector->getBonePoints().last().pinned);
        ASSERT_TRUE(kyXdotool({QStringLiteral("key"), QStringLiteral("space")}));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return selector->getBonePoints().last().pinned; }, 20000))
            << "Space pinned the bone of the point";
    });
}
